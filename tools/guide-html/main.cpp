// kestrelon-guide-html IN.md OUT.html: writes the user guide as one HTML page.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Markdown.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: kestrelon-guide-html IN.md OUT.html\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kestrelon-guide-html: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string markdown((std::istreambuf_iterator<char>(in)), {});
    // Written beside and renamed, so a failed run never leaves half a page.
    const std::string temporary = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kestrelon::guide::htmlPage(markdown);
        if (!out.flush()) {
            std::fprintf(stderr, "kestrelon-guide-html: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "kestrelon-guide-html: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
