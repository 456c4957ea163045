#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/NullRenderer.h"
#include "engine/RichText.h"
#include "engine/UIButton.h"
#include "engine/UIInputField.h"
#include "engine/UIScrollList.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"

using ::testing::HasSubstr;

namespace {
// Down and Up are queued together and handled in the same frame, so a tap has to work even when no
// frame runs between press and release.
void Tap(Vec2 p) {
    Engine::Get().PushPointer({PointerPhase::Down, p, {}, 0});
    Engine::Get().PushPointer({PointerPhase::Up, p, {}, 0});
    Engine::Get().Frame(1.0f / 30.0f);
}

// Catches pointer events no widget took.
class Field : public GameObject {
public:
    // Objects get no world pointer events unless they ask for them.
    Field() : GameObject("field") { SetReceivesWorldPointer(true); }
    void OnWorldPointer(const PointerEvent& e) override { phases.push_back(e.phase); }
    std::vector<PointerPhase> phases;
};
}  // namespace

TEST(RichText, ColourMarkupAndLineBreaks) {
    const auto lines =
        RichText::Parse("获得<color=orange>铁剑</color>！\\n<color=#10FF20>+3</color>", Color::White());
    ASSERT_EQ(lines.size(), 2u);
    // A run ends where the colour changes, so this line has three: before, inside and after the
    // tag. The break itself is written as a backslash and an n, not as a real newline.
    ASSERT_EQ(lines[0].runs.size(), 3u);
    EXPECT_EQ(lines[0].runs[1].text, "铁剑");
    EXPECT_EQ(lines[0].runs[1].color, (Color{255, 165, 0, 255}));
    EXPECT_EQ(lines[0].runs[2].color, Color::White());
    EXPECT_EQ(lines[1].runs[0].color, (Color{0x10, 0xFF, 0x20, 255}));
    // Plain drops the tags it knows and turns the written break into a real one. An unknown tag
    // stays in the text.
    EXPECT_EQ(RichText::Plain("<color=yellow>3</color>日\n<b>x</b><unknown>"), "3日\nx<unknown>");
}

TEST(RichText, EscapedTextShowsAsItIs) {
    // Another player's name: markup, a written line break and a backslash stay text;
    // a real line break or other control character becomes a space.
    const std::string raw = "<color=red>坏</color>\\n\\<b>\n\t";
    const auto lines = RichText::Parse(RichText::Escape(raw), Color::White());
    ASSERT_EQ(lines.size(), 1u);
    // A second line would mean that the written break took effect, and a second run that the
    // colour tag did.
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_EQ(lines[0].runs[0].text, "<color=red>坏</color>\\n\\<b>  ");
    EXPECT_EQ(lines[0].runs[0].color, Color::White());
    EXPECT_EQ(RichText::Plain(RichText::Escape("名字")), "名字");
}

TEST(RichText, WrapsLongLinesAtCodePoints) {
    auto measure = [](void*, std::string_view s) { return ApproximateTextWidth(s, 20); };
    const auto lines =
        RichText::Wrap(RichText::Parse("一二三四五六七", Color::White()), 60, measure, nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].runs[0].text, "一二三");
    // The last line does not keep one character alone.
    EXPECT_EQ(lines[2].runs[0].text, "六七");
    // Closing punctuation never starts a line: the character before it goes down with it.
    const auto punct = RichText::Wrap(RichText::Parse("一二三、四", Color::White()), 60, measure, nullptr);
    ASSERT_EQ(punct.size(), 2u);
    EXPECT_EQ(punct[0].runs[0].text, "一二");
}

TEST_F(EngineTest, ButtonsClickWhenEnabledAndTheTopmostWidgetTakesTheTouch) {
    auto* canvas = Engine::Spawn<UICanvas>("Canvas");
    int clicks = 0;
    auto* button = canvas->AddChild<UIButton>("ok", Rect{100, 100, 200, 80}, "确定", [&] { ++clicks; });
    auto* field = Engine::Spawn<Field>();
    Frames(1);
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(field->phases.empty());

    // A disabled button still takes the touch and does not let it through. The exact comparison of
    // field->phases further down would show any event that slipped past.
    button->interactable = false;
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(Engine::Get().DumpWidgetTree(), HasSubstr("ok [button disabled]"));
    button->interactable = true;

    // A press that slides off the button before release is no click.
    Engine::Get().PushPointer({PointerPhase::Down, {150, 120}, {}, 0});
    Engine::Get().PushPointer({PointerPhase::Drag, {400, 500}, {250, 380}, 0});
    // The release is over empty canvas, yet the field does not get it: the widget that was pressed
    // keeps the pointer until Up.
    Engine::Get().PushPointer({PointerPhase::Up, {400, 500}, {}, 0});
    Frames(1);
    EXPECT_EQ(clicks, 1);

    // A panel over the button takes the touch.
    auto* cover = canvas->AddChild<Widget>("cover", Rect{0, 0, 540, 960});
    cover->raycastTarget = true;
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    cover->SetActive(false);
    Tap({500, 900});  // nothing there: the field gets it
    EXPECT_EQ(field->phases, (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Up}));
    EXPECT_TRUE(Engine::FindWidget("Canvas/ok") == button);
}

TEST_F(EngineTest, TogglesInputFieldsAndScrollLists) {
    auto* canvas = Engine::Spawn<UICanvas>("Canvas");
    auto* toggle = canvas->AddChild<UIToggle>("bgm", Rect{0, 0, 200, 60}, "音乐", true);
    std::vector<bool> values;
    toggle->onValueChanged = [&](bool v) { values.push_back(v); };
    auto* input = canvas->AddChild<UIInputField>("name", Rect{0, 100, 300, 60}, "名字");
    input->characterLimit = 4;
    std::string ended;
    input->onEndEdit = [&](const std::string& s) { ended = s; };
    auto* list = canvas->AddChild<UIScrollList>("list", Rect{0, 300, 300, 200});
    int rowClicks = 0;
    for (int i = 0; i < 10; ++i) {
        list->Content()->AddChild<UIButton>("row" + std::to_string(i), Rect{0, 0, 300, 50}, "",
                                            [&] { ++rowClicks; });
    }
    list->LayoutVertical();
    Frames(1);

    // The input method's window goes where the focused field is.
    std::vector<Rect> imeAt;
    Engine::Get().SetTextInputRectHandler([&](Rect r) { imeAt.push_back(r); });

    Tap({100, 30});
    EXPECT_EQ(values, (std::vector<bool>{false}));
    Tap({100, 130});
    EXPECT_EQ(imeAt, (std::vector<Rect>{input->ScreenRect()}));
    Engine::Get().SetTextInputRectHandler({});
    Engine::Get().PushText("勇者");
    Engine::Get().PushText("ab12");
    Engine::Get().PushKey(Key::Backspace);
    Engine::Get().PushKey(Key::Enter);
    Frames(1);
    EXPECT_EQ(input->GetText(), "勇者a");  // four code points at most, then one removed
    EXPECT_EQ(ended, "勇者a");

    // Dragging on a row scrolls the list and clicks nothing.
    Engine::Get().PushPointer({PointerPhase::Down, {100, 450}, {}, 0});
    Engine::Get().PushPointer({PointerPhase::Drag, {100, 400}, {0, -50}, 0});
    Engine::Get().PushPointer({PointerPhase::Drag, {100, 250}, {0, -150}, 0});
    Engine::Get().PushPointer({PointerPhase::Up, {100, 250}, {}, 0});
    Frames(1);
    EXPECT_EQ(rowClicks, 0);
    EXPECT_GT(list->ScrollOffset(), 100.0f);
    list->SetScrollOffset(10000);
    EXPECT_EQ(list->ScrollOffset(), 300.0f);  // 10 rows of 50 in a 200-pixel list
}
