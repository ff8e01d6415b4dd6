#pragma once
// The window of the plane a picture shows: XMIN,XMAX,YMIN,YMAX.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Aspect.h"
#include "OrbitScan.h"

namespace gyrel {

// Four numbers by the window's rules ("." the separator), each rounded to
// six bytes, XMIN < XMAX and YMIN < YMAX once rounded; nullopt otherwise.
std::optional<OrbitBounds> ParseView(const std::string &text);
// Why a text is no view; empty where it is one.
std::string CheckView(const std::string &text);

std::span<const std::string_view> AspectNames();
std::optional<Aspect> AspectNamed(std::string_view name);
std::string_view NameOf(Aspect aspect);

} // namespace gyrel
