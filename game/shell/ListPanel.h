#pragma once

#include <functional>
#include <string>

#include "game/shell/PanelParent.h"

class UIButton;
class UIScrollList;
class UIText;

// A full panel holding one of the game's scrolling lists (weapons and armour, accessories,
// heroines, versus opponents, the ranking): a title, the list and a close button, rows made
// by a row builder per index, and one rule for the height of the list's content. Every list
// has its close button, which does what Esc does (a list busy with something that must run
// to its end, such as the heroine list's time leap, stays).
//
//     class RankingPanel : public ListPanel {
//         RankingPanel() : ListPanel("rankingPanel", "排行榜", {}) {}
//         void Show(const std::vector<Row>& rows) {
//             Fill(static_cast<int>(rows.size()), [&](Widget& content, int i, Rect cell) {
//                 return content.AddChild<RankingContent>(rows[i], cell);
//             });
//             PanelParent::Init();
//         }
//     };
class ListPanel : public PanelParent {
public:
    struct Layout {
        Rect title{0, 90, 540, 40};
        Rect list{20, 180, 500, 660};
        Rect closeButton{170, 860, 200, 70};
        float rowHeight = 90.0f;
        int perRow = 1;                 // entries side by side in a row
        float tail = 60.0f;             // room under the last row once the list scrolls
        const char* listName = "list";  // the scrolling list's widget name
        // A framed box behind the title, the list and the close button, on the dimmed
        // screen; empty (the default): the list covers the whole screen.
        Rect box{};
    };
    using RowBuilder = std::function<Widget*(Widget& content, int index, Rect cell)>;
    static constexpr Color kBackground{10, 15, 35, 255};

    ListPanel(std::string name, std::string title, Layout layout);

    // Drops the rows and makes `count` new ones, each in its cell, and sizes the content.
    void Fill(int count, const RowBuilder& build);
    // Drops the rows.
    void Clear();
    // Sizes the content for `entries` entries (lists that make their rows themselves).
    void FitContent(int entries);
    Widget* Content() const;
    const Layout& GetLayout() const { return m_layout; }

    // The content's height for `entries` entries: the visible height while whole rows fit
    // in it, else every row (a partly filled last row counts whole, so it can always be
    // scrolled to) and the tail.
    static float ContentHeight(int entries, int perRow, float rowHeight, float tail, float visible);

    UIText* titleText = nullptr;
    UIScrollList* list = nullptr;
    UIButton* closeButton = nullptr;

private:
    Layout m_layout;
};
