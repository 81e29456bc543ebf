// The thumbnailer entry: its syntax checked by desktop-file-validate, its keys read strictly
// (one [Thumbnailer Entry] group, exactly TryExec, Exec and MimeType), and its Exec line run
// as a file manager runs it, with real values for %i, %o and %s.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tds_writer.h"
#include "tests/support/temp_folder.h"

namespace {

struct Entry {
    std::map<std::string, std::string> values;
    std::vector<std::string> problems;
};

void checkExec(const std::string& exec, std::vector<std::string>& problems) {
    for (size_t at = exec.find('%'); at != std::string::npos; at = exec.find('%', at + 2)) {
        char code = at + 1 < exec.size() ? exec[at + 1] : '\0';
        if (code != 'i' && code != 'o' && code != 's' && code != 'u' && code != '%')
            problems.push_back("Exec has the unknown field code %" + std::string(1, code));
    }
    for (const char* code : {"%i", "%o", "%s"})
        if (exec.find(code) == std::string::npos)
            problems.push_back(std::string("Exec lacks ") + code);
}

void checkMimeTypes(const std::string& list, std::vector<std::string>& problems) {
    static const std::regex mimeList("([a-z0-9.+-]+/[a-z0-9.+-]+;)+");
    if (!std::regex_match(list, mimeList))
        problems.push_back("MimeType is not a list of type/subtype, each ended by ';': " + list);
}

// Parses the text; every departure from the expected form is a problem.
Entry parse(const std::string& text) {
    Entry entry;
    if (text.empty() || text.back() != '\n') entry.problems.push_back("the last line has no end");
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    static const std::regex keyValue("([A-Za-z0-9-]+)=(.*)");
    while (std::getline(lines, line)) {
        std::smatch parts;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            if (inGroup || line != "[Thumbnailer Entry]")
                entry.problems.push_back("unexpected group: " + line);
            inGroup = true;
        } else if (!inGroup) {
            entry.problems.push_back("a line before the group: " + line);
        } else if (!std::regex_match(line, parts, keyValue)) {
            entry.problems.push_back("not a key=value line: " + line);
        } else if (!entry.values.emplace(parts[1].str(), parts[2].str()).second) {
            entry.problems.push_back("the key comes twice: " + parts[1].str());
        }
    }
    if (!inGroup) entry.problems.push_back("no [Thumbnailer Entry] group");
    for (const auto& [key, value] : entry.values)
        if (key != "TryExec" && key != "Exec" && key != "MimeType")
            entry.problems.push_back("unexpected key: " + key);
    for (const char* key : {"TryExec", "Exec", "MimeType"})
        if (!entry.values.count(key)) entry.problems.push_back(std::string("missing key ") + key);
    if (entry.values.count("Exec")) checkExec(entry.values["Exec"], entry.problems);
    if (entry.values.count("MimeType")) checkMimeTypes(entry.values["MimeType"], entry.problems);
    return entry;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

std::string installedText() {
    std::ifstream file(THUMBNAILER_FILE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the command (split at spaces, as the entry's Exec line has no quoting) with a deadline;
// its exit status, or -1 when it did not exit by itself.
int runCommand(const std::vector<std::string>& words, const std::string& output = "/dev/null") {
    std::vector<std::string> all = words;
    std::vector<char*> argv;
    for (std::string& word : all) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        std::FILE* out = std::fopen(output.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        alarm(60);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// desktop-file-validate knows the syntax of such files (lines, key names, keys given twice,
// encoding) but only of desktop entries: the thumbnailer's group goes into one as an
// extension group, beside the least a desktop entry must have.
TEST(ThumbnailerEntry, DesktopFileValidateFindsNothingWrong) {
    std::string text = installedText();
    ASSERT_FALSE(text.empty()) << THUMBNAILER_FILE;
    const std::string group = "[Thumbnailer Entry]";
    ASSERT_EQ(0u, text.find(group));
    TempFolder folder;
    std::ofstream("check.desktop") << "[Desktop Entry]\nType=Application\nName=Vertiko\nExec=vertiko\n\n"
                                    << "[X-" << text.substr(1);
    int status = runCommand({"desktop-file-validate", "check.desktop"}, "validate.txt");
    std::ifstream report("validate.txt");
    std::stringstream said;
    said << report.rdbuf();
    EXPECT_EQ(0, status) << said.str();
    EXPECT_EQ("", said.str());
}

// The Exec line as a file manager runs it: %i the model, %o where the thumbnail goes, %s its
// size; TryExec names the program, found here as the viewer just built.
TEST(ThumbnailerEntry, ItsExecLineWritesASquareThumbnailOfTheModel) {
    Entry entry = parse(installedText());
    ASSERT_TRUE(entry.problems.empty()) << joined(entry.problems);
    // The type the shared MIME database gives .3ds files.
    EXPECT_NE(std::string::npos, (";" + entry.values["MimeType"]).find(";image/x-3ds;"));
    TempFolder folder;
    tds::Mesh mesh;
    mesh.name = "square";
    mesh.points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    ASSERT_TRUE(tds::writeFile("model.3ds", tds::modelFile({}, {mesh})));
    std::vector<std::string> words;
    std::istringstream exec(entry.values["Exec"]);
    for (std::string word; exec >> word;) {
        if (word == "%i") word = folder.path() + "/model.3ds";
        else if (word == "%o") word = folder.path() + "/thumbnail.png";
        else if (word == "%s") word = "128";
        words.push_back(word);
    }
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], entry.values["TryExec"]);
    words[0] = VERTIKO_BINARY;
    ASSERT_EQ(0, runCommand(words, "vertiko.txt"));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "thumbnail.png"));
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << "thumbnails are PNGs with alpha";
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(128u, image.width);
    EXPECT_EQ(128u, image.height);
    const unsigned char* centre = &rgba[(64 * 128 + 64) * 4];
    EXPECT_GT(centre[0] + centre[1] + centre[2], 150) << "the lit grey square fills the middle";
    EXPECT_EQ(255, centre[3]);
    EXPECT_EQ(0, rgba[3]) << "a transparent corner around it";
}

// The reading above is strict: each of these faults is caught.
TEST(ThumbnailerEntry, TheStrictReadingCatchesBrokenEntries) {
    const std::string good =
        "[Thumbnailer Entry]\nTryExec=vertiko\nExec=vertiko --output %o --size %s %i\n"
        "MimeType=image/x-3ds;\n";
    ASSERT_TRUE(parse(good).problems.empty()) << joined(parse(good).problems);
    struct Case { const char* fault; std::string text; };
    const Case cases[] = {
        {"wrong group", "[Desktop Entry]\nTryExec=vertiko\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"no group", "TryExec=vertiko\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"missing key", "[Thumbnailer Entry]\nExec=vertiko %o %s %i\nMimeType=a/b;\n"},
        {"extra key", good + "Name=Vertiko\n"},
        {"key twice", good + "TryExec=vertiko\n"},
        {"space around =", "[Thumbnailer Entry]\nTryExec = vertiko\nExec=v %o %s %i\nMimeType=a/b;\n"},
        {"no %s", "[Thumbnailer Entry]\nTryExec=vertiko\nExec=vertiko %o %i\nMimeType=a/b;\n"},
        {"unknown code", "[Thumbnailer Entry]\nTryExec=v\nExec=v %o %s %i %f\nMimeType=a/b;\n"},
        {"MimeType without ;", "[Thumbnailer Entry]\nTryExec=v\nExec=v %o %s %i\nMimeType=a/b\n"},
        {"no last line end", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) EXPECT_FALSE(parse(c.text).problems.empty()) << c.fault;
}

}  // namespace
