#pragma once

class UIButton;
class UIImage;

// The look of the shell's controls: the generated nine-slice pictures ("UI/button",
// "UI/panel", "UI/talkbox"). Where a picture does not exist the control keeps its plain
// colour.
namespace ShellStyle {

void Button(UIButton& button);
void Panel(UIImage& image);
void TalkBox(UIButton& box);

}  // namespace ShellStyle
