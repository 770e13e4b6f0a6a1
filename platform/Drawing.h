// The one include for code that draws: device contexts, drawing objects,
// text, bitmaps and pictures, window surfaces, painting and composition.
#pragma once
#include "platform/Bitmap.h"
#include "platform/Compose.h"
#include "platform/Dc.h"
#include "platform/DcBlit.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"
#include "platform/GdiObjects.h"
#include "platform/Paint.h"
#include "platform/Picture.h"
#include "platform/Surface.h"
