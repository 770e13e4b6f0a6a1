// The built-in demo device: a 16-channel recorder on 127.0.0.1:6000 (P2P
// device ID KXN16DEMO0001). Its accounts are test data of the simulated
// device; a profile file for the same address and port (KX_DEVICE_PROFILES)
// takes its place.
#include "kxnet/Profile.h"

namespace kxnet {

// Returns a pointer to a string literal, so the text lasts as long as the program and the caller
// must neither free nor change it. Each call yields the same text and needs no set-up first. The
// compiler sees only characters: a missing comma or a misspelt key in the JSON still builds, and
// shows up only when the profile is read at run time.
const char* DefaultProfileText() {
  // JSON has no comments, so the rules that tie its numbers together stand here. The channel masks
  // set one bit per channel: 16 channels give 2^16 - 1 = 65535, so a change to "channels" touches
  // them, PreviewNum and the per-channel lists too. In type 530, record n holds 1 << n at offset
  // 4, from 1 up to 32768 for the sixteenth. Fields must stay inside their record: in type 589 the
  // text at 164 with width 120 ends exactly at itemSize 284. Likewise, the repeat of 16 records,
  // 312 bytes apart, fills the 4992 bytes of message 611.
  return R"json({
  "name": "Demo recorder (16 channels)",
  "address": "127.0.0.1",
  "port": 6000,
  "p2pId": "KXN16DEMO0001",
  "kind": 4,
  "channels": 16,
  "accounts": [
    {"user": "admin", "password": "admin123", "admin": true},
    {"user": "guest", "password": "guest123", "readOnly": true}
  ],
  "deviceInfo": {
    "DevVer": "V4.2.0 build 261201",
    "DeviceName": "Demo NVR",
    "MacAddr": "00:1A:2B:3C:4D:5E",
    "DeviceID": 1,
    "UserSetRight": 4294967295,
    "PreviewChannel": 65535,
    "PlayBackChannel": 65535,
    "BackupChannel": 65535,
    "PtzControlChannel": 65535,
    "UserPreview": 1, "UserPlayBack": 1, "UserBackup": 1, "UserPtzControl": 1,
    "UserKey": 20261214,
    "TotalFPS": 400,
    "AlarmInNum": 4,
    "AlarmOutNum": 1,
    "AudioNum": 1,
    "SubStreamMin": 1,
    "SubStreamMax": 3,
    "DualtalkShowTag": 1,
    "ProductName": "KX-N16",
    "PreviewChannel_EX": [65535, 0, 0, 0, 0, 0, 0, 0],
    "PlayBackChannel_EX": [65535, 0, 0, 0, 0, 0, 0, 0],
    "BackupChannel_EX": [65535, 0, 0, 0, 0, 0, 0, 0],
    "PtzControlChannel_Ex": [65535, 0, 0, 0, 0, 0, 0, 0],
    "PreviewNum": 16,
    "TalkMode": 1,
    "ControlBitArray": [192, 0, 0, 0, 0, 0, 0, 0],
    "DeviceType": "NVR",
    "SerialNumber": "KXN16-0000-0001"
  },
  "params": [
    {"type": 530, "itemSize": 528, "channelAt": {"selector": true}, "items": [
        [{"at": 4, "u32": 1}, {"at": 8, "bytes": [192, 168, 1, 64]}, {"at": 12, "u32": 9000}, {"at": 16, "text": "admin", "width": 36}, {"at": 89, "u8": 1}, {"at": 90, "u8": 1}, {"at": 91, "u8": 1}, {"at": 140, "text": "IPC-B2", "width": 36}, {"at": 284, "bytes": [255, 255, 255, 0]}, {"at": 328, "text": "192.168.1.64", "width": 64}, {"at": 392, "bytes": [192, 168, 1, 1]}],
        [{"at": 4, "u32": 2}],
        [{"at": 4, "u32": 4}],
        [{"at": 4, "u32": 8}],
        [{"at": 4, "u32": 16}],
        [{"at": 4, "u32": 32}],
        [{"at": 4, "u32": 64}],
        [{"at": 4, "u32": 128}],
        [{"at": 4, "u32": 256}],
        [{"at": 4, "u32": 512}],
        [{"at": 4, "u32": 1024}],
        [{"at": 4, "u32": 2048}],
        [{"at": 4, "u32": 4096}],
        [{"at": 4, "u32": 8192}],
        [{"at": 4, "u32": 16384}],
        [{"at": 4, "u32": 32768}]
    ]},
    {"type": 547, "itemSize": 16, "wholeSize": 8, "perChannel": false, "count": 32,
     "whole": [{"at": 4, "u8": 1}],
     "items": [[{"at": 8, "bytes": [192, 168, 1, 10]}, {"at": 12, "u8": 1}]]},
    {"type": 589, "itemSize": 284, "perChannel": false, "count": 2, "items": [
      [{"at": 4, "u32": 1}, {"at": 8, "u8": 1}, {"at": 12, "text": "Custom1", "width": 16}, {"at": 28, "u32": 554},
       {"at": 36, "text": "/stream/main", "width": 120}, {"at": 156, "u32": 554}, {"at": 160, "u8": 1},
       {"at": 164, "text": "/stream/sub", "width": 120}],
      [{"at": 4, "u32": 2}, {"at": 12, "text": "Custom2", "width": 16}, {"at": 28, "u32": 8554},
       {"at": 36, "text": "/live/0", "width": 120}]
    ]},
    {"type": 848, "itemSize": 832, "perChannel": false, "count": 0}
  ],
  "autoParams": true,
  "replies": [
    {"main": 890, "sub": 610, "pushes": [
      {"afterMs": 20, "message": 610, "size": 2220, "fields": [
        {"at": 0, "u16": 2026}, {"at": 2, "u8": 12}, {"at": 3, "u8": 14},
        {"at": 8, "u32": 65535}, {"at": 12, "u32": 0}, {"at": 16, "u32": 65535},
        {"at": 36, "bytes": [1, 0, 0, 0, 0, 0, 0, 0]}
      ]}
    ]},
    {"main": 890, "sub": 611, "pushes": [
      {"afterMs": 10, "message": 611, "size": 4992, "fields": [
        {"repeat": {"count": 16, "stride": 312, "indexAt": 45, "indexWidth": 1, "fields": [
          {"at": 0, "u32": 312}, {"at": 16, "text": "Camera", "width": 20},
          {"at": 36, "u8": 1}
        ]}}
      ]}
    ]}
  ],
  "temporary": [
    {"type": 310, "itemSize": 408, "items": [
      [{"at": 4, "bytes": [192, 168, 1, 64]}, {"at": 8, "bytes": [255, 255, 255, 0]},
       {"at": 12, "bytes": [192, 168, 1, 1]}, {"at": 24, "u32": 9000}, {"at": 28, "u32": 80},
       {"at": 32, "text": "IPC", "width": 8}, {"at": 40, "text": "admin", "width": 36},
       {"at": 149, "u8": 1}, {"at": 152, "text": "00:1A:2B:00:00:64", "width": 36},
       {"at": 272, "text": "IPC-B2", "width": 24}, {"at": 296, "text": "Demo", "width": 40}],
      [{"at": 4, "bytes": [192, 168, 1, 65]}, {"at": 8, "bytes": [255, 255, 255, 0]},
       {"at": 12, "bytes": [192, 168, 1, 1]}, {"at": 24, "u32": 9000}, {"at": 28, "u32": 80},
       {"at": 32, "text": "IPC", "width": 8}, {"at": 40, "text": "admin", "width": 36},
       {"at": 149, "u8": 1}, {"at": 152, "text": "00:1A:2B:00:00:65", "width": 36},
       {"at": 272, "text": "IPC-D4", "width": 24}, {"at": 296, "text": "Demo", "width": 40}]
    ]}
  ],
  "records": {"segments": [
    {"channel": 0, "begin": "2026-12-01 09:00:00", "end": "2026-12-01 09:00:20", "type": 2},
    {"channel": 1, "begin": "2026-12-01 09:30:00", "end": "2026-12-01 09:30:16", "type": 4}
  ]},
  "ptzPreset": 1
})json";
}

}  // namespace kxnet
