// The data check before a run: tip movements against the last point of the user curves.
#include "app/DataChecks.h"

#include "entry/Misc.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <vector>

using vx::app::CheckData;
using vx::project::THeadlessProjectHost;
using vx::project::TProgramData;

namespace {

// Each test starts from an empty headless project whose load method is 1, the only method whose
// tip movements are checked. The helpers fill the tip movement table and the user curves that
// CheckData compares against.
class DataChecks : public ::testing::Test {
 protected:
  void SetUp() override { data.Nloadmethod = 1; }

  // SetRowCount runs before the values are written, so a second call replaces the earlier rows
  // instead of adding to them; EqualPassesAndOnlyTheLastRowCounts relies on this.
  void TipMoves(std::initializer_list<long double> moves) {
    auto& t = host.Tables().TblTipMove();
    t.SetRowCount(static_cast<int>(moves.size()));
    int r = 0;
    for (long double m : moves) t.SetFloatValue(0, r++, m);
  }
  // User Q-w curve with these tip movements (column 1), loads 10, 20, ...
  void QwCurve(std::initializer_list<long double> moves) {
    // Setting UserQw makes CheckData compare against this table.
    data.UserQw = true;
    auto& t = host.Tables().TblQwcurve2();
    t.SetRowCount(static_cast<int>(moves.size()));
    int r = 0;
    for (long double m : moves) {
      // Column 0 holds the loads: row r gets 10 * (r + 1), so rows 0, 1, 2 get 10, 20, 30.
      t.SetFloatValue(0, r, 10.0L * (r + 1));
      t.SetFloatValue(1, r++, m);
    }
  }
  // User t-z curves, one per depth row, each given by its movements.
  void TzCurves(const std::vector<std::vector<long double>>& curves) {
    // Setting UserTz makes CheckData compare against the curves nested in this table.
    data.UserTz = true;
    auto& depths = host.Tables().TblTZDepth2();
    depths.SetRowCount(static_cast<int>(curves.size()));
    for (int r = 0; r < static_cast<int>(curves.size()); ++r) {
      depths.SetFloatValue(0, r, 10.0L * (r + 1));
      // The curve of depth row r is the table nested in column 1 of that row. An ASSERT inside a
      // helper leaves only the helper, so the test goes on.
      auto* curve = depths.GetNestedTable(1, r);
      ASSERT_NE(curve, nullptr);
      curve->SetRowCount(static_cast<int>(curves[r].size()));
      for (int i = 0; i < static_cast<int>(curves[r].size()); ++i) {
        curve->SetFloatValue(0, i, 1.0L + i);
        curve->SetFloatValue(1, i, curves[r][i]);
      }
    }
  }

  // host is declared before data, so it is constructed first; data is built with a reference to
  // it.
  THeadlessProjectHost host;
  TProgramData data{host};
};

// A tip movement of 5 exceeds the last displacement of every curve, which is 1. Methods 0 and 2
// still pass, so only method 1 reports it.
TEST_F(DataChecks, OnlyUserTipMovementsAreChecked) {
  TipMoves({5});
  QwCurve({0, 1});
  TzCurves({{0, 1}, {0, 1}});
  for (int method : {0, 2}) {
    data.Nloadmethod = method;
    EXPECT_TRUE(CheckData(data, host.Tables()).ok) << method;
  }
  data.Nloadmethod = 1;
  EXPECT_FALSE(CheckData(data, host.Tables()).ok);
}

TEST_F(DataChecks, QwMessageNamesTheFirstFailingRow) {
  // The scope fixes the decimal separator, so the numbers in the message are predictable.
  vx::entry::DecimalSeparatorScope dot('.');
  // Against the last Q-w displacement of 1.5, the value 1 passes and 2 is the first to exceed it.
  // The message shows the value (2) and its one-based row (2), and its lines are separated by \r.
  TipMoves({1, 2, 1.5, 3});
  QwCurve({0, 1.5});
  const auto r = CheckData(data, host.Tables());
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.warning.toStdString(),
            "Tip Movement entered (2)\r"
            "is higher than largest displacement entered for user defined Q-w curve (1.5)\r"
            "Please check tip movements defined (2) .");
}

// A movement equal to the last displacement passes. The comparison uses the last row only: after
// 0, 2, 1 the limit is 1, so 1.2 fails.
TEST_F(DataChecks, EqualPassesAndOnlyTheLastRowCounts) {
  TipMoves({1.5});
  QwCurve({0, 1.5});
  EXPECT_TRUE(CheckData(data, host.Tables()).ok);
  // The largest displacement in a middle row does not count.
  TipMoves({1.2});
  QwCurve({0, 2, 1});
  EXPECT_FALSE(CheckData(data, host.Tables()).ok);
}

TEST_F(DataChecks, TzMessageNamesDepthRowAndTipRow) {
  vx::entry::DecimalSeparatorScope dot('.');
  TipMoves({0.5, 0.75});
  TzCurves({{0, 1}, {0, 0.8}, {0, 0.6}});
  const auto r = CheckData(data, host.Tables());
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.warning.toStdString(),
            "Tip Movement entered (0.75)\r"
            "is higher than largest displacement entered for user defined t-z curve (0.6), row 3\r"
            "Please check tip movements defined (2) .");
}

// Tip 4 fails both the Q-w and the t-z check, and only the Q-w failure is reported.
TEST_F(DataChecks, QwFailureIsReportedBeforeTz) {
  TipMoves({4});
  QwCurve({0, 1});
  TzCurves({{0, 1}});
  const auto r = CheckData(data, host.Tables());
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.warning.contains(QStringLiteral("Q-w curve"))) << r.warning.toStdString();
}

TEST_F(DataChecks, NumbersInTheUsersSeparatorWithFifteenDigits) {
  // With a comma separator, 2.125 prints as "2,125", and 1/3 prints with fifteen significant
  // digits as "0,333333333333333".
  vx::entry::DecimalSeparatorScope comma(',');
  TipMoves({2.125});
  QwCurve({0, 1.0L / 3.0L});
  const auto r = CheckData(data, host.Tables());
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.warning.startsWith(QStringLiteral("Tip Movement entered (2,125)\r"))) << r.warning.toStdString();
  EXPECT_TRUE(r.warning.contains(QStringLiteral("(0,333333333333333)"))) << r.warning.toStdString();
}

// A NaN movement is not greater than 1, yet the check fails.
TEST_F(DataChecks, ValueThatIsNotANumberFails) {
  TipMoves({std::numeric_limits<long double>::quiet_NaN()});
  QwCurve({0, 1});
  EXPECT_FALSE(CheckData(data, host.Tables()).ok);
}

}  // namespace
