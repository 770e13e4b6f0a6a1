// The identities of the control library's classes and interfaces.
#pragma once
#include "platform/Com.h"

extern const CLSID CLSID_KxVideoCtrl;
extern const CLSID CLSID_KxVideoPropPage;
extern const GUID LIBID_KxVideoLib;
extern const IID DIID__DKxVideo;
extern const IID DIID__DKxVideoEvents;

constexpr char16_t kKxVideoProgId[] = u"KXVIDEO.KxVideoCtrl.1";
constexpr char16_t kKxVideoPropPageProgId[] = u"KXVIDEO.KxVideoPropPage.1";
