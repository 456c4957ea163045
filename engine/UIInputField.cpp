/*
 * A single-line text entry built on the text widget, which accepts typing and keys only while
 * focused. A click takes the focus through the engine, and OnFocusLost ends the edit and reports
 * the final text. Edits work on whole UTF-8 characters, and onValueChanged is called only when
 * typing or Backspace alters the text.
 */
#include "engine/UIInputField.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"

UIInputField::UIInputField(std::string name, Rect r, std::string hint)
    : UIText(std::move(name), r, {}, 24), placeholder(std::move(hint)) {
    raycastTarget = true;
    color = Color{250, 250, 250, 255};
    textColor = Color{20, 20, 20, 255};
}

bool UIInputField::OnPointerDown(const PointerEvent&) {
    return interactable;
}

void UIInputField::OnClick() {
    if (!interactable) return;
    m_focused = true;
    Engine::Get().FocusWidget(this);
}

namespace {
// Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter counts as
// one.
std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void UIInputField::OnTextInput(const std::string& utf8) {
    if (!m_focused) return;
    std::string t = GetText();
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        // The lead byte tells how many bytes the character takes; substr shortens the piece if the
        // input ends early.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // Checked before each character, so a long input is cut at a character boundary and the
        // part that fits is kept. A limit of 0 or less means no limit.
        if (characterLimit > 0 && CodePoints(t) >= static_cast<std::size_t>(characterLimit)) break;
        t += utf8.substr(i, n);
        i += n;
    }
    if (t != GetText()) {
        SetText(t);
        if (onValueChanged) onValueChanged(t);
    }
}

void UIInputField::OnKey(Key key) {
    if (!m_focused) return;
    if (key == Key::Backspace) {
        std::string t = GetText();
        if (t.empty()) return;
        // Steps back over continuation bytes to the lead byte, so that Backspace removes a whole
        // character and leaves valid UTF-8 valid.
        std::size_t i = t.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
        t.erase(i);
        SetText(t);
        if (onValueChanged) onValueChanged(t);
    } else if (key == Key::Enter) {
        // The focused flag and onEndEdit are left to OnFocusLost.
        Engine::Get().FocusWidget(nullptr);
    }
}

void UIInputField::OnFocusLost() {
    // Keeps onEndEdit to one call per focus, even if this is called again.
    if (!m_focused) return;
    m_focused = false;
    if (onEndEdit) onEndEdit(GetText());
}

void UIInputField::DrawWidget(Renderer& r) {
    if (GetText().empty() && !placeholder.empty()) {
        const Color keep = textColor;
        // The hint stands in as the text for this one draw. The real text must be put back, or
        // GetText would return the hint as if it had been typed.
        std::string saved = GetText();
        textColor = Color{140, 140, 140, 255};
        SetText(placeholder);
        UIText::DrawWidget(r);
        SetText(saved);
        textColor = keep;
    } else {
        UIText::DrawWidget(r);
    }
    if (m_focused) {
        const Rect sr = ScreenRect();
        r.FillRect({sr.x, sr.y + sr.h - 3, sr.w, 3}, Color{60, 120, 220, 255});
    }
}

std::string UIInputField::Describe() const {
    std::string d = "[input \"" + GetText() + "\"";
    if (m_focused) d += " focused";
    if (!interactable) d += " disabled";
    return d + "]";
}
