// Drawing and mouse plumbing shared by the motion, flood-light and PIR
// editors over their grid and rectangle modes (region/MotionRegions.h).
#pragma once
#include "platform/Gdi.h"
#include "region/MotionRegions.h"

class CParamVideo;

// The grid and its set cells. Cells measure `grid` / cells (the motion
// editors' client area; the PIR editor's surface), and lines run across
// that extent.
void DrawMotionGrid(HDC dc, SIZE grid, const MotionRegions& m);
// The band and the stored rectangles, scaled to the surface.
void DrawMotionRects(HDC dc, int width, int height, SIZE client, const MotionRegions& m);
// v x surface / extent in unsigned 32-bit arithmetic, as the editors scale
// client or reference points to the surface; v itself for an empty extent.
int ScaleToSurface(LONG v, int surface, int extent);
// A constant-opacity fill of a rectangle given by any two corners.
void BlendRect(HDC dc, RECT r, COLORREF color, BYTE alpha);

// The mouse of the two modes: a press confines the cursor to the editor's
// window where the mode says so, a release frees it.
void MotionPress(CParamVideo& editor, MotionRegions& m, POINT p);
void MotionMove(CParamVideo& editor, MotionRegions& m, POINT p);
void MotionRelease(CParamVideo& editor, MotionRegions& m);
// The cursor kept to the editor's window rectangle, or set free.
void ConfineCursor(CParamVideo& editor);
void FreeCursor();
