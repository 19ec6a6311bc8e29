#pragma once
// The user guide shipped with the program: guide.html beside the executable, its pictures in
// guide/ next to it (the build writes both from docs/guide.md).

#include <string>

namespace kestrelon::ui {

std::string shippedUserGuidePath();

}  // namespace kestrelon::ui
