/*
 * Attaches a place to a failure by throwing a new object derived from both the failure's class and
 * Placed, which a later cast from std::exception finds again.
 */
#include "FailurePlaces.h"

#include "FloatFailures.h"

namespace gyrel {
namespace {

template <class Place>
class Placed {
 public:
  explicit Placed(const Place& place) : place_(place) {}
  virtual ~Placed() = default;
  const Place& Where() const { return place_; }

 private:
  // A copy, because the caller's place may be gone once the stack unwinds.
  Place place_;
};

// The failure as it was, a catch of its class still catching it.
template <class Failure, class Place>
class PlacedFailure final : public Failure, public Placed<Place> {
 public:
  // Copies only the Failure part, so a place attached earlier is dropped.
  PlacedFailure(const Failure& failure, const Place& place) : Failure(failure), Placed<Place>(place) {}
};

template <class Place>
[[noreturn]] void Rethrow(const Place& place) {
  try {
    // Throws the handled exception again to sort it by class; with none being handled,
    // std::terminate is called.
    throw;
  } catch (const EOverflow& failure) {
    throw PlacedFailure<EOverflow, Place>(failure, place);
  } catch (const EInvalidOp& failure) {
    throw PlacedFailure<EInvalidOp, Place>(failure, place);
  } catch (const EZeroDivide& failure) {
    throw PlacedFailure<EZeroDivide, Place>(failure, place);
  }
  // Anything else has gone on as it was.
}

template <class Place>
const Place* PlaceOf(const std::exception& failure) {
  const auto* placed = dynamic_cast<const Placed<Place>*>(&failure);
  // Valid only while the exception object lives.
  return placed ? &placed->Where() : nullptr;
}

}  // namespace

void RethrowWith(const OrbitLeftRange& place) { Rethrow(place); }
void RethrowWith(const UnscalableWindow& place) { Rethrow(place); }

const OrbitLeftRange* LeftRangeOf(const std::exception& failure) { return PlaceOf<OrbitLeftRange>(failure); }
const UnscalableWindow* UnscalableOf(const std::exception& failure) { return PlaceOf<UnscalableWindow>(failure); }

}  // namespace gyrel
