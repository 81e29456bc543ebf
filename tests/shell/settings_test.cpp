// The settings files, the demo's data/init.txt and the user's of files opened by name: line
// parsing, keys, defaults and hostile bytes.
#include <gtest/gtest.h>

#include <string>

#include "app/shell.h"
#include "state/globals.h"
#include "tests/support/temp_folder.h"

namespace {

// What one reading of a settings file leaves behind. The initial values are the defaults of the
// demo's file, so a test only changes the members its input should affect; ask is the reader's
// return value.
struct Outcome {
    int width = 800;
    int height = 600;
    int colorBits = 16;
    bool fullscreen = true;
    int english = 1;
    bool antialias = true;
    bool ask = false;
};

// Callers pass the reading call itself as the argument. It is evaluated before the body runs, so
// the copies below see Settings already filled in.
Outcome settingsOutcome(bool ask) {
    Outcome o;
    o.ask = ask;
    o.width = Settings.width;
    o.height = Settings.height;
    o.colorBits = Settings.colorBits;
    o.fullscreen = Settings.fullscreen;
    o.english = Settings.english;
    o.antialias = Settings.antialias;
    return o;
}

Outcome readFile(const std::string& contents) {
    TempFolder folder;
    folder.write("data/init.txt", contents);
    // Many files are read within one test, and a key missing from a file keeps its present value.
    // Without this line one case would leak into the next.
    Settings = SettingsRecord();
    return settingsOutcome(readSettings());
}

// The user's settings file of files opened by name, or none when contents is null.
Outcome readUserFile(const char* contents) {
    TempFolder folder;
    // A null pointer writes nothing, which is a different case from an empty string: that one
    // creates an empty file.
    if (contents) folder.write("config/init.txt", contents);
    Settings = SettingsRecord();
    return settingsOutcome(readSettingsFrom("config/init.txt", false));
}

// Each check carries the input as its message, because the line number alone would not tell which
// row of a table failed.
void expectOutcome(const Outcome& expected, const Outcome& actual, const std::string& what) {
    EXPECT_EQ(expected.width, actual.width) << what;
    EXPECT_EQ(expected.height, actual.height) << what;
    EXPECT_EQ(expected.colorBits, actual.colorBits) << what;
    EXPECT_EQ(expected.fullscreen, actual.fullscreen) << what;
    EXPECT_EQ(expected.english, actual.english) << what;
    EXPECT_EQ(expected.antialias, actual.antialias) << what;
    EXPECT_EQ(expected.ask, actual.ask) << what;
}

Outcome withWidth(int w) { Outcome o; o.width = w; return o; }

struct LineCase {
    const char* line;
    Outcome expected;
};

}  // namespace

TEST(Settings, EachLineSetsWhatItSays) {
    Outcome window; window.fullscreen = false;
    Outcome ask; ask.ask = true;
    Outcome slovak; slovak.english = 0;
    Outcome depth3216; depth3216.colorBits = 3216;
    Outcome depth32; depth32.colorBits = 32;
    // The value ends at a slash, blanks are dropped even inside words, and letter case does not
    // matter. In "32 = 16" the second equals sign is dropped too, which joins the digits to 3216.
    // A width of 0 or without digits falls back to 800, but -5 is kept. Only language 1 clears
    // english, and only an unclear fullscreen word such as "maybe" asks.
    const LineCase cases[] = {
        {"width = 1024 // screen width\n", withWidth(1024)},
        {"Width=1280\n", withWidth(1280)},
        {"WIDTH = 1280\n", withWidth(1280)},
        {"width =\n", withWidth(800)},
        {"width = abc\n", withWidth(800)},
        {"width = 0\n", withWidth(800)},
        {"width\n", withWidth(800)},
        {"width = 800x600\n", withWidth(800)},
        {"width = -5\n", withWidth(-5)},
        {"w i d t h = 1 0 2 4\n", withWidth(1024)},
        {"color bit = 3 2\n", depth32},
        {"colorbit = 32 = 16\n", depth3216},
        {"fullscreen = yes\n", Outcome()},
        {"fullscreen = Y\n", Outcome()},
        {"fullscreen = ano\n", Outcome()},
        {"fullscreen = no\n", window},
        {"fullscreen = maybe\n", ask},
        {"fullscreen = 1\n", Outcome()},
        {"fullscreen =\n", Outcome()},
        {"language = 1\n", slovak},
        {"language = 0\n", Outcome()},
        {"language = en\n", Outcome()},
        {"language = sk\n", Outcome()},
        {"language = 2\n", Outcome()},
        {"/ width = 1024\n", Outcome()},
        {"   \t  \n", Outcome()},
        {"height = 480\r\n", [] { Outcome o; o.height = 480; return o; }()},
        {"bogus = 7\n", Outcome()},
        {"= 7\n", Outcome()},
    };
    for (const LineCase& c : cases) expectOutcome(c.expected, readFile(c.line), c.line);
}

// The last value of a key wins, so the width is 640. The question is different: "m" raises it, and
// the later "n" sets the window mode without taking it back.
TEST(Settings, LaterLinesOverrideAndTheQuestionStaysAsked) {
    Outcome expected;
    expected.width = 640;
    expected.fullscreen = false;
    expected.english = 0;
    expected.ask = true;
    expectOutcome(expected,
                  readFile("width = 1024\nwidth = 640\nfullscreen = m\nfullscreen = n\n"
                           "language = 1\n"),
                  "overrides");
}

TEST(Settings, NoFileKeepsTheDefaultsAndAsks) {
    TempFolder folder;
    Settings = SettingsRecord();
    // True means that the user has to be asked. A missing file does this, while an empty one, in
    // the next test, does not.
    EXPECT_TRUE(readSettings());
    EXPECT_EQ(800, Settings.width);
    EXPECT_EQ(600, Settings.height);
    EXPECT_EQ(16, Settings.colorBits);
    EXPECT_TRUE(Settings.fullscreen);
    EXPECT_EQ(1, Settings.english);
}

TEST(Settings, EmptyFileKeepsTheDefaultsWithoutAsking) { expectOutcome(Outcome(), readFile(""), "empty"); }

TEST(Settings, EachKeyOfTheUserFileChangesThatKeyOnly) {
    // The user's file starts from a window instead of full screen, and its absence raises no
    // question. Each row states only its difference from that base.
    auto windowed = [](void (*change)(Outcome&)) {
        Outcome o;
        o.fullscreen = false;
        change(o);
        return o;
    };
    const struct {
        const char* contents;
        Outcome expected;
    } cases[] = {
        {nullptr, windowed([](Outcome&) {})},
        {"", windowed([](Outcome&) {})},
        {"antialias = no\n", windowed([](Outcome& o) { o.antialias = false; })},
        {"width = 1024\n", windowed([](Outcome& o) { o.width = 1024; })},
        {"language = 1\n", windowed([](Outcome& o) { o.english = 0; })},
        {"fullscreen = yes\n", windowed([](Outcome& o) { o.fullscreen = true; })},
        {"fullscreen = maybe\n", windowed([](Outcome& o) { o.ask = true; })},
    };
    // The message needs a replacement for null, since a std::string cannot be built from a null
    // pointer.
    for (const auto& c : cases) expectOutcome(c.expected, readUserFile(c.contents), c.contents ? c.contents : "no file");
}

TEST(Settings, CrLfAndLfLineEndsGiveTheSameSettings) {
    const std::string lines[] = {"width = 1024", "height = 768", "colorbit = 32", "fullscreen = n",
                                 "language = 1"};
    std::string lf, crlf;
    for (const std::string& l : lines) {
        lf += l + "\n";
        crlf += l + "\r\n";
    }
    Outcome a = readFile(lf);
    expectOutcome(a, readFile(crlf), "CR LF");
    // The comparison above would also pass if both files were ignored, so the values themselves
    // are checked as well.
    EXPECT_EQ(1024, a.width);
    EXPECT_EQ(768, a.height);
    EXPECT_EQ(32, a.colorBits);
    EXPECT_FALSE(a.fullscreen);
    EXPECT_EQ(0, a.english);
}

TEST(Settings, AKeyAloneOnACrLfLineIsNotRecognised) {
    // "width\r" is not the key "width", so the width stays 1024.
    expectOutcome(withWidth(1024), readFile("width = 1024\r\nwidth\r\n"), "key with CR");
}

TEST(Settings, ALongLineIsReadInPiecesOf99Characters) {
    // 99 characters of padding comment, then a second piece that holds a setting of its own.
    std::string line = "/" + std::string(98, 'x') + "width = 1024\n";
    // The slash and 98 letters fill the first piece exactly. The comment ends with its piece, so
    // the next one starts at "width" and counts as a setting.
    expectOutcome(withWidth(1024), readFile(line), "second piece");
}

TEST(Settings, LineSplitterKeepsKeyAndValueWithinTheBuffers) {
    TempFolder folder;
    folder.write("data/line.txt", std::string(150, 'k') + "=" + std::string(150, 'v') + "\n");
    FILE* file = std::fopen("data/line.txt", "rb");
    ASSERT_NE(nullptr, file);
    char line[100], key[100], value[100];
    // The buffers hold 99 characters and the terminating zero. The first piece is 99 times k with
    // no equals sign, which leaves the value empty. The second takes the other 51, the sign and 47
    // times v, again 99 in all.
    ASSERT_TRUE(readSettingsLine(line, file, key, value, 100));
    EXPECT_EQ(std::string(99, 'k'), key);
    EXPECT_EQ("", std::string(value));
    ASSERT_TRUE(readSettingsLine(line, file, key, value, 100));
    EXPECT_EQ(std::string(51, 'k'), key);
    EXPECT_EQ(std::string(47, 'v'), value);
    // Closed before the folder goes out of scope, because Windows does not normally delete a file
    // that is still open.
    std::fclose(file);
}

TEST(Settings, HostileBytesNeitherCrashNorLeakIntoSettings) {
    std::string binary;
    // 131 is odd, so any 256 steps in a row give each byte value once; the 4096 bytes hold all of
    // them 16 times, line ends and zeros included.
    for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) & 0xFF);
    // The first entry needs its length of 27, or the string would stop at the zero byte. The blank
    // after \0 also matters: without it, \024 would be read as one octal character. The third is a
    // single line of 10 MB without an end, and the last has a number too large for an int.
    const std::string files[] = {
        std::string("width = 10\0 24\nheight = 480", 27),  // NUL ends the line; no final LF
        binary,
        std::string(10 * 1024 * 1024, 'w'),
        "width = 99999999999999999999\nheight = -2147483648\n",
    };
    for (const std::string& f : files) {
        Outcome o = readFile(f);
        EXPECT_NE(0, o.width);  // zeros always become the defaults
        EXPECT_NE(0, o.height);
    }
    // The zero byte cuts the value to 10 instead of joining it to 1024, and the next line is still
    // read although no line end follows it.
    EXPECT_EQ(10, readFile(files[0]).width);
    EXPECT_EQ(480, readFile(files[0]).height);
}
