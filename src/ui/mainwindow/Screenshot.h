#pragma once
// `kestrelon --screenshot OUT.png [--mode N] [--row N|end] [--size WxH] [--editor] FILE`: opens
// FILE as usual, shows the main window in the given view mode with the cursor on the given row
// (end: the empty row after the last record), writes a picture of it and ends. With --editor the
// picture is the record editor that Enter would open on that row. Used for the pictures of
// the documentation; runs on the offscreen platform, no display needed.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/ViewMode.h"

namespace kestrelon::ui {

class MainWindow;

struct ScreenshotRequest {
    QString path;
    std::optional<ViewMode> mode;  // none: the mode saved in the file
    int row = -1;   // -1: as saved; -2: the entry row
    int width = 1366;
    int height = 768;
    bool editor = false;
};

// Takes the screenshot options out of arguments; nullopt when --screenshot is not among them.
// A malformed option gives a request with an empty path.
std::optional<ScreenshotRequest> takeScreenshotOptions(std::vector<std::string>& arguments);

// Whether the raw command line asks for a screenshot (before the application object exists).
bool wantsScreenshot(int argc, char** argv);

// Shows the window, draws it into the file; the exit status of the program.
int takeScreenshot(MainWindow& window, const ScreenshotRequest& request);

}  // namespace kestrelon::ui
