/*
 * Builds the common frame of a scrolling list screen and lays its entries out on a grid. The
 * constructor makes the widgets once from the Layout; each Fill then drops the old rows, has the
 * caller's builder make new ones and sizes the content through FitContent and ContentHeight.
 */
#include "game/shell/ListPanel.h"

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollList.h"
#include "engine/UIText.h"
#include "game/shell/ShellStyle.h"

ListPanel::ListPanel(std::string name, std::string title, Layout layout)
    : PanelParent(std::move(name)), m_layout(layout) {
    if (m_layout.box.w > 0.0f && m_layout.box.h > 0.0f) {
        // A list in a box: the dimmed screen around it.
        ShellStyle::ModalDim(*this);
        auto* box = AddChild<UIImage>("box", m_layout.box, Color{25, 35, 70, 245});
        ShellStyle::Frame(*box);
    } else {
        // A list covers the whole screen: nothing of the field or the HUD shows through.
        color = kBackground;
    }
    titleText = AddChild<UIText>("title", m_layout.title, std::move(title), 32);
    titleText->align = TextAlign::Center;
    list = AddChild<UIScrollList>(m_layout.listName, m_layout.list);
    closeButton = AddChild<UIButton>("closeButton", m_layout.closeButton, "关闭", [this] { Back(); });
    ShellStyle::Button(*closeButton);
}

Widget* ListPanel::Content() const {
    return list->Content();
}

// Rows are rounded up: 7 entries at 2 per row give (7 + 1) / 2 = 4 rows. With 90-high rows and 660
// visible, 4 rows need 360 and yield 660, while 16 rows need 1440 and yield 1500 with a tail of
// 60. A perRow below 1 counts as 1, which avoids dividing by zero.
float ListPanel::ContentHeight(int entries, int perRow, float rowHeight, float tail, float visible) {
    const int per = perRow > 0 ? perRow : 1;
    const int rows = entries > 0 ? (entries + per - 1) / per : 0;
    const float needed = static_cast<float>(rows) * rowHeight;
    return needed <= visible ? visible : needed + tail;
}

void ListPanel::FitContent(int entries) {
    Content()->rect.h =
        ContentHeight(entries, m_layout.perRow, m_layout.rowHeight, m_layout.tail, m_layout.list.h);
}

void ListPanel::Clear() {
    Widget* content = Content();
    // Runs backwards so the indices still to visit stay valid even if a child leaves the list at
    // once.
    for (std::size_t i = content->ChildCount(); i-- > 0;) GameObject::Destroy(content->Child(i));
}

void ListPanel::Fill(int count, const RowBuilder& build) {
    Clear();
    Widget* content = Content();
    const int per = m_layout.perRow > 0 ? m_layout.perRow : 1;
    const float cellWidth = m_layout.list.w / static_cast<float>(per);
    for (int i = 0; i < count; ++i) {
        const Rect cell{static_cast<float>(i % per) * cellWidth,
                        static_cast<float>(i / per) * m_layout.rowHeight, cellWidth, m_layout.rowHeight};
        // The returned widget is ignored, so the builder itself must add the row to the content.
        build(*content, i, cell);
    }
    list->SetScrollOffset(0.0f);
    FitContent(count);
}
