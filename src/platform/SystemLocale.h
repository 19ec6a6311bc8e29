#pragma once
// The user's locale for messages, as the desktop session sets it.

#include <string>

namespace kestrelon::platform {

// LC_ALL, else LC_MESSAGES, else LANG ("ru_RU.UTF-8"); empty when none is set.
std::string messagesLocale();

}  // namespace kestrelon::platform
