#pragma once

class UIButton;
class UIImage;
class Widget;

// The look of the shell's controls: the generated nine-slice pictures ("UI/button",
// "UI/panel", "UI/talkbox"). Where a picture does not exist the control keeps its plain
// colour.
namespace ShellStyle {

// A button in the normal look, or in another of the button pictures ("UI/button_red",
// "UI/button_gold"), sliced so that its rim keeps its width.
void Button(UIButton& button);
void Button(UIButton& button, const char* picture);
void Panel(UIImage& image);
void TalkBox(UIButton& box);
// The opaque framed box of modal panels ("UI/panel_frame"): lists, dialogs, confirmations.
void Frame(UIImage& image);
// The dim laid over everything behind a modal panel (the panel's own fill).
void ModalDim(Widget& panel);
// A small plate behind a stat label ("攻击", "防御" ...).
void LabelPlate(UIImage& image);

// The names the player reads for the seven battle stats, in stat order (HP, ATK, DEF, SPD,
// DEX, MGP, LUCK).
inline constexpr const char* kStatLabels[7] = {"体力", "攻击", "防御", "速度", "敏捷", "魔力", "幸运"};

}  // namespace ShellStyle
