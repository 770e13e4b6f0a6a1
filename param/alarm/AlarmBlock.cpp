#include "param/alarm/AlarmBlock.h"

#include "param/PageRegistry.h"

std::string AlarmBlock::Query(int) { return "err"; }

int AlarmBlock::Set(std::string) { return ParamResultFailed; }

KX_REGISTER_PAGE(582, AlarmBlock);
