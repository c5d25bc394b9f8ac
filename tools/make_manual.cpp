// Build tool: writes the manual page from its template, with the options and
// the synopsis taken from the game's own options table.
#include <fstream>
#include <iostream>
#include <string>

#include "app/options.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_manual TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ofstream out(argv[2]);
    std::string line;
    while (std::getline(in, line)) {
        if (line == ".\\\" synopsis from the options table")
            out << manualSynopsis();
        else if (line == ".\\\" options from the options table")
            out << manualOptions();
        else
            out << line << '\n';
    }
    out.close();
    if (!in.eof() || !out) {
        std::cerr << "make_manual: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
