// Opening the game's files: only regular files, never waiting, within each kind's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files/files.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

TEST(GameFiles, OnlyRegularFilesWithinTheirSizeOpen) {
    ScratchDir scratch;
    writeFile("plain.txt", "X:1\n");
    mkfifo("fifo", 0644);
    fs::create_directory("directory");
    fs::create_symlink("plain.txt", "link");
    writeFile("big", "");
    fs::resize_file("big", std::uintmax_t(sizeLimit(FileKind::SkinText)) + 1);
    writeFile("at-limit", "");
    fs::resize_file("at-limit", std::uintmax_t(sizeLimit(FileKind::SkinText)));
    struct Case {
        const char* path;
        FileKind kind;
        const char* problem;  // null: it opens
    };
    const Case cases[] = {
        {"plain.txt", FileKind::SkinText, nullptr},
        {"at-limit", FileKind::SkinText, nullptr},
        {"big", FileKind::SkinText, "more than the 1 MiB allowed"},
        {"big", FileKind::Sheet, nullptr},
        {"fifo", FileKind::SkinText, "a FIFO, not a regular file"},
        {"/dev/zero", FileKind::Sheet, "a character device, not a regular file"},
        {"directory", FileKind::SkinText, "a directory, not a regular file"},
        {"missing", FileKind::SkinText, "No such file or directory"},
        {"link", FileKind::SkinText, nullptr},
        {"link", FileKind::HighScores, "a symbolic link, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        GameFile opened = openGameFile(c.path, c.kind);
        EXPECT_EQ(bool(opened), c.problem == nullptr) << opened.problem;
        if (c.problem) {
            EXPECT_NE(opened.problem.find(c.problem), std::string::npos) << opened.problem;
        }
        if (opened) std::fclose(opened.file);
    }
    GameFile missing = openGameFile("missing", FileKind::SkinText);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(GameFiles, MessagesShowControlCharactersEscaped) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"skins/classic", "skins/classic"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line\nbreak\ttab\\", "line\\nbreak\\ttab\\\\"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                                         // CSI as UTF-8
        {"\xc3\x86\xc3\x98\xc3\x85", "\xc3\x86\xc3\x98\xc3\x85"},  // ÆØÅ stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown);
}

}  // namespace
