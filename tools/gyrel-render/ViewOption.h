#pragma once
// The window of the plane a picture shows: XMIN,XMAX,YMIN,YMAX.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Aspect.h"
#include "OrbitCrop.h"
#include "OrbitScan.h"

namespace gyrel {

// Four numbers by the window's rules ("." the separator), each rounded to
// six bytes, XMIN < XMAX and YMIN < YMAX once rounded; nullopt otherwise.
std::optional<OrbitBounds> ParseView(const std::string &text);
// Why a text is no view; empty where it is one.
std::string CheckView(const std::string &text);

// X0,X1,Y0,Y1: four numbers read as a view's, each rounded to six bytes,
// 0 <= X0 < X1 <= 1 and 0 <= Y0 < Y1 <= 1 once rounded; nullopt otherwise.
std::optional<OrbitCrop> ParseCrop(const std::string &text);
// Why a text is no crop; empty where it is one.
std::string CheckCrop(const std::string &text);

std::span<const std::string_view> AspectNames();
std::optional<Aspect> AspectNamed(std::string_view name);
std::string_view NameOf(Aspect aspect);

} // namespace gyrel
