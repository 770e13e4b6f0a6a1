/*
 * Takes a two-dimensional array through its bounds, a stored text, a deep copy and the refusals of
 * SafeArrayCreate. The order of the clears matters: each original is released before its copy is
 * read.
 */
#include "platform/SafeArray.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeArray, BoundsElementsAndCopies) {
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};  // rows 1..2, columns -1..1
  SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_TRUE(a);
  EXPECT_EQ(SafeArrayGetDim(a), 2u);
  LONG low = 0, high = 0;
  EXPECT_EQ(SafeArrayGetLBound(a, 2, &low), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 2, &high), S_OK);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, 1);
  // Dimensions count from 1, so 3 is past the last of two.
  EXPECT_EQ(SafeArrayGetLBound(a, 3, &low), DISP_E_BADINDEX);

  VARIANT text = VariantFromText(u"cell");
  LONG at[2] = {2, 1};
  EXPECT_EQ(SafeArrayPutElement(a, at, &text), S_OK);
  VariantClear(&text);  // the array holds its own copy
  // Row 3 is above the upper bound 2, while column 0 is valid, so one bad index is enough.
  LONG outside[2] = {3, 0};
  VARIANT one = VariantFromInt(1);
  EXPECT_EQ(SafeArrayPutElement(a, outside, &one), DISP_E_BADINDEX);

  VARIANT holder;
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = a;
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  VariantClear(&holder);  // frees the first array and its text
  VARIANT got;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, at, &got), S_OK);
  EXPECT_EQ(got.vt, VT_BSTR);
  EXPECT_EQ(BstrText(got.bstrVal), u"cell");
  VariantClear(&got);
  VariantClear(&copy);

  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, bounds), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, bounds), nullptr);
  // 2^40 elements in all: at the second dimension 2^20 exceeds 2^28 / 2^20 = 256, so nothing is
  // allocated.
  SAFEARRAYBOUND huge[2] = {{1u << 20, 0}, {1u << 20, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
}

}  // namespace
