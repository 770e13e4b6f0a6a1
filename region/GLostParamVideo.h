// The goods-lost rule editor (page type 11).
#pragma once
#include "region/GoodsLostRuleEditor.h"
#include "region/RuleEditorHost.h"

class CGLostParamVideo : public CRuleParamVideo<GoodsLostRuleEditor> {
 public:
  CGLostParamVideo();
};
