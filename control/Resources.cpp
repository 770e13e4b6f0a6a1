/*
 * Looks up fixed texts by id; they are literals, so the pointers stay valid throughout.
 */
#include "control/Resources.h"

const char16_t* LoadResString(int id) {
  switch (id) {
    case IDS_KXVIDEO:
      return u"KxVideo Control";
    case IDS_KXVIDEO_PPG:
      return u"KxVideo Property Page";
    case IDS_KXVIDEO_PPG_CAPTION:
      return u"\u5E38\u89C4";
    default:
      return u"";
  }
}
