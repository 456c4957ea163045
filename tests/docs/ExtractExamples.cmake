# cmake -DDOC=guide.md -DOUT=examples.cpp -P ExtractExamples.cmake
# Writes every ```cpp block of DOC into OUT: its #include lines at the top, the rest of the
# block in a namespace of its own (so two examples may use the same names), after the
# headers a guide's reader has anyway (the engine's and the panel host's).
file(READ "${DOC}" text)
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(includes "")
set(bodies "")
set(in_block FALSE)
set(n 0)
foreach(line IN LISTS lines)
  if(NOT in_block AND line MATCHES "^```cpp[ \t]*$")
    set(in_block TRUE)
    math(EXPR n "${n} + 1")
    string(APPEND bodies "namespace engine_api_example_${n} {\n#line 1 \"docs/engine-api.md, example ${n}\"\n")
  elseif(in_block AND line MATCHES "^```[ \t]*$")
    set(in_block FALSE)
    string(APPEND bodies "}  // namespace engine_api_example_${n}\n\n")
  elseif(in_block)
    if(line MATCHES "^#include ")
      string(APPEND includes "${line}\n")
      string(APPEND bodies "\n")
    else()
      string(APPEND bodies "${line}\n")
    endif()
  endif()
endforeach()
if(n EQUAL 0)
  message(FATAL_ERROR "${DOC} has no cpp example")
endif()
set(prelude "// Made from ${DOC} by tests/docs/ExtractExamples.cmake: do not edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include \"engine/Animator.h\"
#include \"engine/Audio.h\"
#include \"engine/Camera.h\"
#include \"engine/Engine.h\"
#include \"engine/Fader.h\"
#include \"engine/GameObject.h\"
#include \"engine/Input.h\"
#include \"engine/MapTypeRegistry.h\"
#include \"engine/Physics.h\"
#include \"engine/SceneManager.h\"
#include \"engine/SpriteObject.h\"
#include \"engine/Sprites.h\"
#include \"engine/Time.h\"
#include \"engine/Tween.h\"
#include \"engine/UIButton.h\"
#include \"engine/UIImage.h\"
#include \"engine/UIInputField.h\"
#include \"engine/UIScrollList.h\"
#include \"engine/UIText.h\"
#include \"engine/UIToggle.h\"
#include \"engine/Widget.h\"
#include \"game/shell/CommonCanvas.h\"
#include \"game/shell/PanelHost.h\"
#include \"game/shell/PanelParent.h\"
#include \"game/shell/SaveData.h\"
")
file(WRITE "${OUT}.new" "${prelude}${includes}\n${bodies}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
