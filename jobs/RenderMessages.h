#pragma once
// What gyrel-render says of a render beside its files, each a line after
// "gyrel-render: ": why it failed, what a signal that stopped it left, and
// how one taken up goes on.

#include <cstdint>
#include <exception>
#include <string>

#include "CountingWithState.h"

namespace gyrel {

// "12,345,600": the digits in groups of three.
std::string GroupedDigits(std::int64_t value);

// Why a render failed. Where the engine says what happened to the orbit
// (FailurePlaces.h), that: the step at which it left the six-byte range,
// the point or line it stays on, the range too narrow to scale; else the
// failure's own words.
std::string FailureText(const std::exception& failure);

// "stopped at 12,345,600 of 20,000,000 steps; the state is kept in
// 'deep.state': the same command goes on".
std::string StopText(const StoppedRender& stopped, const std::string& statePath);

// "stopped with 3 of 8 frames done; the states of 5 frames are kept by
// 'f-%02d.state': the same command goes on".
std::string SweepStopText(int done, int frames, int statesKept, const std::string& statePattern);

// How the render of `job` goes on from the state in `path`, its start:
// "going on from 'deep.state' at step 12,345,600 of 20,000,000"; empty
// for a new render.
std::string TakeUpText(const CountsJob& job, const std::string& path);

}  // namespace gyrel
