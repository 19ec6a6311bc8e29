#pragma once
// Runs a command line through the shell and captures its standard output and exit status.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kestrelon::test {

struct ProcessResult {
    int status = -1;
    std::string out;
};

inline ProcessResult runProcess(const std::string& command) {
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace kestrelon::test
