// Tip-movement finalisation and the unit label block of the input stage.
#include <gtest/gtest.h>

#include "engine/Input.h"

namespace vx::engine {
namespace {

// Zero loads are counted as neither positive nor negative.
AnalysisModel WithLoads(int32_t units, std::vector<float> loads) {
  AnalysisModel m;
  m.units = units;
  for (float l : loads) {
    if (l > 0) ++m.positiveLoads;
    if (l < 0) ++m.negativeLoads;
  }
  m.topLoads = std::move(loads);
  return m;
}

TEST(FinaliseTipMovements, SortsGivenMovementsAscending) {
  AnalysisModel m = WithLoads(1, {});
  m.tipMoves = {0.5f, 0.1f, 0.2f, -0.3f, 0.1f};
  // With false, the given movements are sorted ascending with the duplicate 0.1 kept, and Ntipmove
  // becomes the list length.
  FinaliseTipMovements(m, false);
  EXPECT_EQ(m.tipMoves, (std::vector<float>{-0.3f, 0.1f, 0.1f, 0.2f, 0.5f}));
  EXPECT_EQ(m.Ntipmove, 5);
}

TEST(FinaliseTipMovements, GeneratedListFollowsTheSignsOfTheLoads) {
  const std::vector<float> positive = {0.0001f, 0.001f, 0.01f, 0.03f, 0.07f, 0.1f, 0.2f, 0.5f, 5.0f};
  std::vector<float> negative;
  // The negative list mirrors the positive one in reverse, running from -5.0 up to -0.0001, so it
  // is already ascending.
  for (auto it = positive.rbegin(); it != positive.rend(); ++it) negative.push_back(-*it);
  std::vector<float> both = negative;
  both.insert(both.end(), positive.begin(), positive.end());

  struct Case { std::vector<float> loads; std::vector<float> expected; };
  // No loads, or no negative loads, give the positive list and only negative loads give the
  // negative list. Mixed signs give the negative list followed by the positive one, 18 values in
  // all. A lone zero load counts as neither sign and falls back to the positive list.
  const Case cases[] = {{{}, positive},          {{100.0f, 0.0f}, positive},
                        {{-100.0f}, negative},    {{-100.0f, 250.0f}, both},
                        {{0.0f}, positive}};
  for (const Case& c : cases) {
    AnalysisModel m = WithLoads(1, c.loads);
    FinaliseTipMovements(m, false);
    EXPECT_EQ(m.tipMoves, c.expected);
    EXPECT_EQ(m.Ntipmove, static_cast<int32_t>(c.expected.size()));
  }
}

TEST(FinaliseTipMovements, SiListIsInMetres) {
  // Every units value other than 1 gets the same 18 values as the English list multiplied by
  // 0.0254. Index 9 is the first positive entry.
  for (int32_t units : {2, 0, 3}) {
    AnalysisModel m = WithLoads(units, {-1.0f, 1.0f});
    FinaliseTipMovements(m, false);
    ASSERT_EQ(m.Ntipmove, 18);
    EXPECT_FLOAT_EQ(m.tipMoves.front(), -5.0f * 0.0254f);
    EXPECT_FLOAT_EQ(m.tipMoves.back(), 5.0f * 0.0254f);
    EXPECT_FLOAT_EQ(m.tipMoves[9], 0.0001f * 0.0254f);
  }
}

TEST(FinaliseTipMovements, NegativeCountSolvesNothing) {
  AnalysisModel m = WithLoads(1, {100.0f});
  // Passing true empties the list and sets the count to 0, even with a positive load present.
  FinaliseTipMovements(m, true);
  EXPECT_TRUE(m.tipMoves.empty());
  EXPECT_EQ(m.Ntipmove, 0);
}

TEST(SetUnitLabels, EnglishForOneOnlyOtherwiseSi) {
  AnalysisModel m;
  m.units = 1;
  SetUnitLabels(m);
  EXPECT_EQ(m.labels.lengthA, "IN.");
  EXPECT_EQ(m.labels.force, "LBS");
  EXPECT_EQ(m.labels.stress, "PSI");
  EXPECT_EQ(m.labels.area, "SQ IN");
  // Any units value other than 1, including -1, gives the SI labels.
  for (int32_t units : {0, 2, 3, -1}) {
    m.units = units;
    SetUnitLabels(m);
    EXPECT_EQ(m.labels.lengthA, " M.");
    EXPECT_EQ(m.labels.lengthB, " M.");
    EXPECT_EQ(m.labels.force, "KN.");
    EXPECT_EQ(m.labels.stress, "KPA");
    EXPECT_EQ(m.labels.area, "SQ M ");
  }
}

}  // namespace
}  // namespace vx::engine
