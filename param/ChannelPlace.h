// Status pages that name each channel's place twice: as "ch" and as "ChnNo".
#pragma once
#include <utility>

#include "param/ParamBase.h"

// Adds "ChnNo" beside "ch" to every element that shows more than its place.
inline PageAnswer WithChnNo(PageAnswer answer) {
  if (!answer.Ok()) return answer;
  Json::Value list = std::move(answer).Value();
  for (Json::Value& element : list)
    if (element.size() > 1) element["ChnNo"] = element["ch"];
  return list;
}
