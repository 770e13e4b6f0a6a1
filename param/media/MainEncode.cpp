// Main stream encoding of every channel.
#include "param/PageRegistry.h"
#include "param/media/StreamEncode.h"

KX_REGISTER_TABLE(media::kMainEncode);
