// The player library as the control calls it.
//
// Players are 32-bit handles, 0 meaning none or failure. A player decodes
// the frames that KxPlayInputNetFrame hands it (the framing of
// sdk/KxFrame.h), holds them in a jitter buffer, plays them by their
// timestamps, scales each picture to its play window and reports through
// the window message it was given.
//
// Results: 0 done, -1 failed (no such player, bad argument), unless a call
// says otherwise.
//
// Threads. Every call may come from any thread. Each started player runs
// its own thread, on which it decodes, scales, replays its on-screen texts
// and overlay (both recorded by the threads that set them), runs the draw
// callback and posts its messages. Once KxPlayStopPlay (or KxPlayDestroyPlayInstance)
// returns, no draw callback of that player runs or will run and it posts
// nothing more. A draw callback must not destroy its own player.
#pragma once
#include <cstdint>
#include <memory>
#include "platform/WinTypes.h"

struct Overlay;  // platform/Overlay.h

extern "C" {

typedef int32_t KxPlayer;

// ---- Start and end of use -------------------------------------------------

// 0: started. `folder` is the control's folder as UTF-8.
int KxPlayInitPlayLib(int reserved1, int reserved2, const char* folder);
int KxPlayDeinitPlayLib();

// The process-wide playback volume, shared by every player; kept as set
// (any value), 0 at start. Safe from any thread. Each player's own volume
// (KxPlaySetPlayVolume_s) is what scales its sound.
int KxPlayGetPlayVolume();
int KxPlaySetPlayVolume(int volume);

// Flag 1: every player drops the frames it holds and plays on from the
// next key frame that arrives (back to live after a hold-up).
int KxPlayClearFlag(int flag);

// ---- Players ---------------------------------------------------------------

enum { KXPLAY_RECORDED = 1, KXPLAY_LIVE = 2, KXPLAY_TALK = 3, KXPLAY_SYNC_MASTER = 4 };

// A new player of the kind (PlayInstanceKind); 0 for an unknown kind.
KxPlayer KxPlayCreatePlayInstance(int kind);
// Stops the player if it plays, then forgets it.
int KxPlayDestroyPlayInstance(KxPlayer player);
// Starts the player's thread; frames handed in before start wait for it.
int KxPlayStartPlay(KxPlayer player);
// Stops the player's thread and drops the frames it holds.
int KxPlayStopPlay(KxPlayer player);

// The window the pictures go to: each scaled to its client area in pixels
// of the player's own, then handed to the window in one swap under its
// surface lock (platform/Surface.h WindowPicture).
int KxPlaySetPlayWnd(KxPlayer player, HWND window);
// The player posts `message` to `window` with a code in wParam and
// `context` in lParam:
enum {
  KXPLAY_MSG_WANT_DATA = 1,     // the buffer ran dry
  KXPLAY_MSG_END = 11,          // an end-of-stream frame was played
  KXPLAY_MSG_UNDECODABLE = 21,  // the stream's pictures cannot be decoded
  // The local recording ended because a write failed, for want of disk space
  // or otherwise: its file holds what was whole, or nothing when no picture
  // was (see KxPlayStoplocalrecord).
  KXPLAY_MSG_RECORD_DISK_FULL = 31,
  KXPLAY_MSG_RECORD_FAILED = 32
};
int KxPlaySetCallbackMessage(KxPlayer player, HWND window, UINT message, void* context);

// Runs on the player's thread after each picture is drawn, before it is
// shown: dc (an HDC) draws on that picture, the player's own image of the
// window's size, which goes into the window whole once the callback
// returns; then the image's width and height, the context, and the decoded
// picture's width and height. It never runs under the window's surface
// lock, so it may read windows; KxPlayStopPlay waits for a running one.
// Without a draw callback pictures are scaled straight into the picture
// handed to the window.
typedef void (*KxPlayDrawCallback)(void* dc, int32_t width, int32_t height, void* context, int32_t pictureWidth,
                                   int32_t pictureHeight);
int KxPlayRegisterDrawFun(KxPlayer player, KxPlayDrawCallback callback, void* context);
}

// What goes over each picture, as data (platform/Overlay.h), swapped in
// whole: the caller's thread records it after each change of what it draws
// and publishes it here; the player replays the latest over every picture
// of the overlay's size (one recorded for another size is left out until
// the next arrives) and never calls back for it. Null or empty: nothing
// over the pictures, which go straight into the window.
int KxPlaySetOverlay(KxPlayer player, std::shared_ptr<const Overlay> overlay);

extern "C" {

// The jitter buffer: with `enable`, play starts once `depthMs` of frames
// are held (or the first has waited that long) and then follows the
// frames' timestamps; with 0, or a depth of 0, each frame plays on arrival.
int KxPlaySetCushionRange(KxPlayer player, int enable, int depthMs);

enum { KXPLAY_BUFFER_FULL = static_cast<int>(0x8007000E) };
// One frame (sdk/KxFrame.h). 0: taken; KXPLAY_BUFFER_FULL: the buffer is
// full, offer it again later; -1: not a frame, or no such player.
int KxPlayInputNetFrame(KxPlayer player, const void* frame, int length);
// Drops the frames held; play goes on from the next key frame. The stream
// goes on where it is: for a synchronous group this is no seek.
int KxPlayClearFrameBuffer(KxPlayer player);
// The caller is about to move the player's stream (KxNetStartRecordPlayEx,
// KxNetReposRecordData, sdk/KxNet.h): the move's seek number, which it names
// to the network library just before that call (KxNetSeekNumber), and which
// the stream's first frame of the place brings back. From now on the player
// drops, undecoded, what it holds and every frame, new start and end that
// answers an older move of its own; its group hears of the seek now. 0 for
// no such player or a master. A caller that numbers no move gets the
// behaviour of before: every new start is a move.
uint32_t KxPlayNextSeek(KxPlayer player);

// Sound plays while open, scaled by the player's volume: 0 (silent, the
// start value) to 100 (as sent); values outside are clamped.
int KxPlayOpenSound(KxPlayer player);
int KxPlayCloseSound(KxPlayer player);
int KxPlaySetPlayVolume_s(KxPlayer player, int volume);

// 1: the picture keeps its proportion, centred in the window with black
// bars; 0: it fills the window.
int KxPlayRenderActualProportion(KxPlayer player, int on);
// Mode 49: the picture is masked (the window shows a plain grey field
// while the stream plays on). The playback modes are below.
enum { KXPLAY_MODE_MASKED = 49 };
int KxPlaySetPlayMode(KxPlayer player, int mode, int value);

// The decoded picture's size; 0 x 0 before the first picture.
int KxPlayGetPlayPicSize(KxPlayer player, int* width, int* height);
// Frames per second of the video, from the timestamps of the last second's
// frames (any mode); 0 before two frames.
int KxPlayGetFrameRate(KxPlayer player, int mode);
// Fills a 276-byte FrameInfo, little-endian: 0 width, 4 height, 8 frame
// rate, 12 frames decoded (u32 each), 16 codec (i32: 1 H.264, 0 none yet),
// 20 codec flag (i8, 0), 24 timestamp of the last picture (u64).
enum { KXPLAY_FRAME_INFO_SIZE = 276 };
int KxPlayGetFrameInfo(KxPlayer player, void* info);
// The timestamp (microseconds since 1970) of the picture shown last; 0
// before the first and after KxPlayClearTime. For a recorded stream that
// is the recorded time (its calendar read as UTC); for a synchronous
// master, the group's clock (0 until the group plays), never more than a
// frame span past the newest picture given to a member, so never past the
// end of the recording, where it stays once every member ended; it goes
// back only by a seek or a new start.
int64_t KxPlayGetCurPlayedTime(KxPlayer player);
int KxPlayClearTime(KxPlayer player);

// ---- On-screen texts and the view area -------------------------------------

// The part of the picture shown, as cuts in decoded picture pixels from
// each side (all 0: the whole picture); a cut that leaves nothing shows the
// whole picture. -1 for a negative cut.
int KxPlayAdjustViewArea(KxPlayer player, int cutLeft, int cutRight, int cutTop, int cutBottom);
// 36 on-screen texts (indexes 0 to 35), drawn over every picture after it
// is scaled to the window. An OsdItem is 180 bytes, little-endian: 0 face
// name (28 bytes, NUL-terminated), 28 pixel size (i32), 32 red, 33 green,
// 34 blue, 36 left, 40 top, 44 right, 48 bottom (i32, window pixels; the
// text starts at left, top), 52 text (128 bytes, NUL-terminated, ANSI).
enum { KXPLAY_OSD_SLOTS = 36, KXPLAY_OSD_ITEM_SIZE = 180 };
// Setting a text records its drawing on the calling thread; the player's
// thread only replays it.
int KxPlaySetOsdString(KxPlayer player, int index, const void* item);
int KxPlayRemoveOsdstring(KxPlayer player, int index);
// header: 36 shown flags (32-bit each); items: 36 items, 180 bytes each
// (the last set, shown or not). Either may be null.
int KxPlayGetAllOsdstring(KxPlayer player, void* header, void* items);

// Fisheye: the picture dewarped before it is shown. Modes: 0 as it comes,
// 1 a 360-degree panorama, 2 one 90-degree view, 3 four views (2 x 2); -1
// for another mode. KxPlayFishControl takes a FishControlParam (288 bytes):
// 4 class (0 PTZ, 1 mouse, 2 state), 16 action, 20 and 24 floats (speed,
// or the cursor as fractions of the pane), 28 the wheel delta (float) or
// for PTZ a stop byte; a state query answers the selected view at 284.
int KxPlayFishSetMode(KxPlayer player, int mode);
int KxPlayFishControl(KxPlayer player, void* request);

// ---- Local recording and snapshots ----------------------------------------
//
// A recording writes the video the player is handed (KxPlayInputNetFrame)
// from the next key frame on, in the container the path's extension names:
// ".mp4" and ".avi" through libavformat (the H.264 stream copied), ".kf",
// ".Qyux" and ".pf" our own container (sdk/KxRecordFile.h; the tagged
// header when the request carries one), anything else raw H.264 (Annex B);
// a path without one of these extensions takes file type 4 as MP4 and 2 as
// AVI. Paths are Windows-form UTF-8 over the drive table (platform/Fs.h).
// The file is written as path + ".part" and renamed to the path when the
// recording stops; a recording that got no picture leaves no file. Sound
// is not recorded.

// Request of KxPlayStartlocalrecordFileEx (264 bytes on the 32-bit original).
enum { KXPLAY_BACK_INFO_SIZE = 112 };
struct LocalRecordParam {
  const char* Path;  // UTF-8, zero-terminated
  uint8_t Reserved1[8];
  const uint8_t* BackInfo;  // RecordBackInfo, KXPLAY_BACK_INFO_SIZE bytes, or null
  uint8_t Reserved2[248];
};

// 0 started; -1: no such player, a recording runs on it already, or the
// file cannot be created. `flag` is not used.
int KxPlayStartlocalrecord(KxPlayer player, const char* path, int fileType, int flag);
int KxPlayStartlocalrecordFileEx(KxPlayer player, const void* request);  // LocalRecordParam
// Finishes the file. `info` (16 bytes: u32 pictures written, u32 how it
// ended, u64 bytes) and `value` (milliseconds recorded) may be null. 0 a
// file was kept; -1 no recording, or no file was kept (nothing is left
// then). A recording whose writing failed ended then (KXPLAY_MSG_RECORD_*):
// its file was cut back to its last whole picture.
enum {
  KXPLAY_RECORD_COMPLETE = 0,
  KXPLAY_RECORD_DISK_FULL = 1,     // cut short, or nothing kept, for want of space
  KXPLAY_RECORD_WRITE_FAILED = 2,  // the same for another write failure
  KXPLAY_RECORD_NO_PICTURE = 3     // no picture came: nothing kept
};
int KxPlayStoplocalrecord(KxPlayer player, void* info, int* value);
// The last decoded picture at its own size: ".bmp" 24-bit BMP, ".png" PNG,
// anything else JPEG. 0 saved; -1 no picture yet or the file failed.
int KxPlayCapturePicture(KxPlayer player, const char* path);
}

// ---- Recorded playback and synchronous groups ------------------------------
//
// A recorded player (KXPLAY_RECORDED) plays its frames at the pace of their
// timestamps times its speed, and asks for data: after it refused a frame
// (KXPLAY_BUFFER_FULL) it posts KXPLAY_MSG_WANT_DATA once its buffer has
// drained to half, and again whenever it runs dry. It posts KXPLAY_MSG_END
// when it has played the end-of-stream frame, but for one flagged
// kxframe::kLost (the stream says that itself). A frame flagged
// kxframe::kNewStart that answers the newest move makes it drop what it
// holds and play from that frame (KxPlayNextSeek).
//
// Play modes of KxPlaySetPlayMode (the value is kept, not needed: a
// non-zero value says the device thins the stream to key frames):
extern "C" {
enum {
  KXPLAY_MODE_NORMAL = 1,   // 1x, and out of pause and frame stepping
  KXPLAY_MODE_PAUSE = 2,    // pause, or on again when paused (a toggle)
  KXPLAY_MODE_STEP = 3,     // pause, and show the next picture
  KXPLAY_MODE_SLOW2 = 4,    // 1/2
  KXPLAY_MODE_SLOW4 = 5,    // 1/4
  KXPLAY_MODE_SLOW8 = 6,    // 1/8
  KXPLAY_MODE_FAST2 = 7,    // 2x
  KXPLAY_MODE_FAST4 = 8,    // 4x
  KXPLAY_MODE_FAST8 = 9,    // 8x
  KXPLAY_MODE_FAST16 = 10,  // 16x
  // The speed steps a device can help with (it then sends key frames only).
  KXPLAY_MODE_STEP16 = 16,  // 2x
  KXPLAY_MODE_STEP17 = 17,  // 4x
  KXPLAY_MODE_STEP18 = 18,  // 8x
  KXPLAY_MODE_STEP19 = 19,  // 16x
  KXPLAY_MODE_STEP20 = 20   // 1x
};
// Other modes answer -1 and change nothing. Sound plays at 1x only.
//
// Synchronous groups. A master (KXPLAY_SYNC_MASTER) shows nothing itself:
// it owns the group's clock. KxPlayAddSyncPlayInstance joins a recorded
// player to it (a player is in one group at most; joining another moves
// it). KxPlayStartPlay of the master starts every member. At a start and
// after a seek the clock starts once every member holds frames of the place
// or has ended there (or 3 s after the first holds some) at the earliest of
// them, and every member shows each picture when the clock reaches its
// timestamp, so the group plays as one. From a seek, a member still at the
// place left shows nothing of it until it moves too. A member whose stream
// stalled holds the others for 3 s at most; when its pictures come back more
// than 2 s behind the clock, it skips to the clock from its newest key frame
// at or before it, rather than hold the others while it decodes its way.
// While nobody plays (every member that played has run dry, a recorder
// whose every channel stalls; or the one left is catching up or still to
// bring its first frames after the others ended) the clock stands where they
// stopped; those whose pictures come back within 3 s of the first one's go
// on from there together, nothing skipped, and one back later catches up as
// above. When no member has anything to play near the clock (those with
// frames hold only frames more than 2 s ahead, none ran dry within 3 s: a
// gap in every recording) the clock jumps to the earliest. The played time
// goes back only by a seek or a new start. The master's play modes
// (speed, pause, step) are the group's; a member's own modes are kept but
// do not move it. The master posts KXPLAY_MSG_END once every member has
// played its end: a member with nothing recorded where it plays ends at once
// and waits for the others; when none has anything there, the group ends at
// once; a group whose last playing member is destroyed after the others
// ended ends then. KxPlayStopPlay of the master stops its
// members; destroying a member takes it out of its group.
// 0: joined; -1: no such master or player, or the player is no recorded one.
int KxPlayAddSyncPlayInstance(KxPlayer master, KxPlayer player);
}

// ---- Two-way talk (players of kind KXPLAY_TALK) ---------------------------

extern "C" {
// TalkAudioFormat, 20 bytes, little-endian: 0 sample rate (8000 or 16000),
// 4 bits per sample (16), 8 the format (3: G.711 A-law frames of
// sdk/KxFrame.h, codec 1 at 8 kHz, 2 at 16 kHz), 12 and 16 zero.
// Starts the talk: the device's frames handed to KxPlayInputNetFrame play
// at the player's volume (100 at start for a talk player), and the
// microphone (KX_MIC_WAV: a WAV file, else a 600 Hz tone) goes to the
// callback in 40 ms frames of the same format. 0: started or running
// already; -1: no talk player, or a format it cannot play.
int KxPlayStartDualTalk(KxPlayer player, const void* format);
// Stops the talk; once it returns, no microphone callback of the player
// runs or will run. A callback must not destroy its own player.
int KxPlayStopDualTalk(KxPlayer player);
// The microphone's frames: (frame, length, context), on the talk's own
// thread; the answer is not read.
typedef int (*KxPlayMicCallback)(const void* frame, int length, void* context);
int KxPlayRegisterSetDualCallback(KxPlayer player, KxPlayMicCallback callback, void* context);
}
