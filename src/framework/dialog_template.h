// Dialog templates in dialog units: the shape of a modal dialog as the application builds it
// in and the hosts lay it out.
#pragma once

#include <string>
#include <vector>

enum class ControlKind {
  kPushButton,   // `defaultButton` marks the one Enter presses
  kEdit,         // single line, horizontal auto-scroll, no length limit
  kStatic,       // left-aligned text that wraps inside its rectangle
  kGroupBox,     // a frame, with an optional caption
  kPicture,      // shows the picture `pictureId`
  kCheckBox,     // a box that is ticked or not, with its text to the right
  kRadioButton,  // one of a group: the run of radio buttons next to each other in the template
  kListBox,      // rows the model gives as its text, one selected; `text` holds the columns'
                 // left edges in dialog units after the first ("70 150"): a row's '\t' goes there
};

struct DialogControl {
  ControlKind kind;
  int id;            // -1 for controls without an id
  std::string text;  // UTF-8
  int x, y, cx, cy;  // dialog units
  bool defaultButton = false;
  bool tabStop = false;
  int pictureId = 0;
};

struct DialogTemplate {
  int id;
  std::string caption;  // UTF-8
  int cx, cy;           // dialog units
  std::string fontFace;
  int fontPoints;
  std::vector<DialogControl> controls;  // in template order, which is also the Tab order
};
