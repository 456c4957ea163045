#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NullRenderer.h"
#include "engine/RichText.h"

namespace {

// Full-width characters 20 wide, ASCII 10 wide.
float Measure(void*, std::string_view s) {
    return ApproximateTextWidth(s, 20);
}

std::string LineText(const RichLine& line) {
    std::string out;
    for (const RichRun& r : line.runs) out += r.text;
    return out;
}

// The wrapped lines joined with '|'.
std::string Wrapped(const std::string& text, float width) {
    std::string out;
    for (const RichLine& line :
         RichText::Wrap(RichText::Parse(text, Color::White()), width, Measure, nullptr)) {
        if (!out.empty()) out += '|';
        out += LineText(line);
    }
    return out;
}

}  // namespace

TEST(RichTextWrap, BreaksChineseByItsRules) {
    const struct {
        const char* text;
        float width;
        const char* lines;
    } cases[] = {
        // Fits: untouched.
        {"打倒魔王吧。", 200, "打倒魔王吧。"},
        // Closing punctuation never starts a line, opening never ends one.
        {"一二三、四五六", 60, "一二|三、四|五六"},
        {"一二三。」四五六", 80, "一二|三。」四|五六"},
        {"一二（三四", 60, "一二|（三四"},
        {"一二「三」四五", 60, "一二|「三」|四五"},
        // A lone last line takes characters from the line before it.
        {"一二三四五六七八九十了。", 200, "一二三四五六七|八九十了。"},
        {"一二三四五六七八九十就可以", 200, "一二三四五六七八九|十就可以"},
        // Addresses, numbers and words stay whole.
        {"服务器地址：http://127.0.0.1", 200, "服务器地址：|http://127.0.0.1"},
        {"获得金币12,345G！", 120, "获得金币|12,345G！"},
        {"press the button now", 100, "press the |button now"},
        // A word wider than the box alone breaks between its characters.
        {"abcdefghijkl", 60, "abcdef|ghijkl"},
        // Explicit line breaks stay; each paragraph wraps on its own.
        {"一二三四\\n五", 60, "一二|三四|五"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Wrapped(c.text, c.width), c.lines);
    }
}

TEST(RichTextWrap, KeepsColoursAndMeasuresEachLine) {
    const auto lines = RichText::Wrap(RichText::Parse("<color=red>一二</color>三四五六七", Color::White()),
                                      80, Measure, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0].text, "一二");
    EXPECT_EQ(lines[0].runs[0].color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(lines[0].runs[1].text, "三四");
    EXPECT_EQ(lines[0].runs[1].color, Color::White());
    EXPECT_FLOAT_EQ(lines[0].width, 80.0f);
    EXPECT_FLOAT_EQ(lines[1].width, 60.0f);
}

TEST(RichTextWrap, EllipsizeShortensToTheWidth) {
    const struct {
        const char* text;
        float width;
        const char* shown;
    } cases[] = {
        {"一二", 60, "一二"},     {"一二三", 60, "一二三"},    {"一二三四五", 60, "一二…"},
        {"ab cdefgh", 50, "ab…"}, {"一二\\n三", 100, "一二…"}, {"一二三", 10, "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RichLine line =
            RichText::Ellipsize(RichText::Parse(c.text, Color::White()), c.width, Measure, nullptr);
        EXPECT_EQ(LineText(line), c.shown);
        EXPECT_LE(line.width, std::max(c.width, 20.0f));
    }
}
