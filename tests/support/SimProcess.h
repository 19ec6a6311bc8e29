#pragma once
// The station simulator as a child process for serial tests: started with a card file, it
// prints the pseudo-terminal to open; its event lines are collected; it is ended on scope exit.
// No test framework here, so both gtest and Qt Test executables can use it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kestrelon::test {

// A folder under the system's temporary folder, removed with its files at scope exit.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kestrelon-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~TempFolder() {
        if (m_path == "/tmp") return;
        const std::string command = "rm -rf '" + m_path + "'";
        [[maybe_unused]] const int rc = std::system(command.c_str());
    }
    const std::string& path() const { return m_path; }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = m_path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string m_path;
};

class SimProcess {
public:
    // args: the simulator's options, e.g. {"--cards", file, "--gap", "100"}.
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv{const_cast<char*>(KESTRELON_STATION_SIM)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        waitFor("/dev/", 5000);
        const auto end = m_output.find('\n');
        if (end != std::string::npos) m_path = m_output.substr(0, end);
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& devicePath() const { return m_path; }

    // Everything the simulator printed so far.
    const std::string& output() {
        collect(0);
        return m_output;
    }
    // Waits until the output holds `text` (counted `times` times).
    bool waitFor(const std::string& text, int timeoutMs, int times = 1) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (occurrences(text) < times) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !collect(static_cast<int>(left.count()))) break;
        }
        return occurrences(text) >= times;
    }
    // How often the output so far holds `text`.
    int count(const std::string& text) {
        collect(0);
        return occurrences(text);
    }
    void stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_out >= 0) ::close(m_out);
        m_out = -1;
    }

private:
    int occurrences(const std::string& text) const {
        int n = 0;
        for (auto at = m_output.find(text); at != std::string::npos;
             at = m_output.find(text, at + 1))
            ++n;
        return n;
    }
    // Reads what is there, waiting up to ms for something; false when the simulator has ended.
    bool collect(int ms) {
        if (m_out < 0) return false;
        pollfd p{m_out, POLLIN, 0};
        ::poll(&p, 1, ms);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n > 0) {
                m_output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0;  // 0: end of file, the simulator is gone
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
    std::string m_path;
};

}  // namespace kestrelon::test
