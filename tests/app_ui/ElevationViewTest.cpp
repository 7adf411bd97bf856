// The elevation view: the profile's geometry, the picture drawn into a QImage (bands, hatch
// colours, ground ticks, layer texts, pile), equal scales, the depth readout, printing to a
// PDF file, and the window's open rules.
#include "app/ProjectSession.h"
#include "app/ui/dialogs/Dialogs.h"
#include "app/ui/dialogs/ElevationView.h"
#include "entry/ui/UiServicesFake.h"
#include "project/DataUnit.h"
#include "tables/TableChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vx::app::ui {
namespace {

const QRgb kSilver = qRgb(0xC0, 0xC0, 0xC0);
const QRgb kOlive = qRgb(0x80, 0x80, 0x00);
const QRgb kBlack = qRgb(0, 0, 0);

class ElevationViewTest : public ::testing::Test {
 protected:
  // One layer of the given soil type down to `bottom`; a pile of `length` from `head`, OD 24.
  void SetProfile(int soilType, long double bottom, long double length, long double head = 0) {
    auto& d2 = session.Tables().D2();
    d2.SetRowCount(1);
    d2.SetIntValue(0, 0, soilType);
    d2.SetFloatValue(1, 0, bottom);
    session.Project().PLength = length;
    session.Project().HeadCoord = head;
    session.Project().OD = 24;
  }
  TElevationProfile Profile() { return BuildElevationProfile(session.Project(), session.Tables().D2()); }
  QImage Draw(QSize size, bool omit = false) {
    const TElevationProfile profile = Profile();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    PaintElevation(p, size, profile, AspectCorrect(profile, size), omit);
    return image;
  }
  static int Dark(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y).lightness() < 100;
    return n;
  }
  static int Count(const QImage& image, QRgb colour, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  TProjectSession session;
};

TEST_F(ElevationViewTest, ProfileExtentsCoverPileAndLayersWithFivePercent) {
  SetProfile(2, 360, 240);
  const TElevationProfile p = Profile();
  ASSERT_EQ(p.layers.size(), 1u);
  EXPECT_TRUE(p.layers[0].sand);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.DBottom), 378.0);  // 360 times 1.05
  EXPECT_DOUBLE_EQ(static_cast<double>(p.DTop), 0.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.diam1), 3.0);  // 1.5 OD / 12
  EXPECT_DOUBLE_EQ(static_cast<double>(p.DRight), 1.575);
  ASSERT_EQ(p.DataG.size(), 1u);
  EXPECT_EQ(p.DataG[0][1], QPointF(-1.5, 240));

  // A pile above the ground and below the last layer widens the extents both ways.
  SetProfile(1, 100, 240, -30);
  const TElevationProfile q = Profile();
  EXPECT_FALSE(q.layers[0].sand);
  EXPECT_DOUBLE_EQ(static_cast<double>(q.DTop), -31.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(q.DBottom), 210 * 1.05);
}

TEST_F(ElevationViewTest, AspectCorrectionKeepsEqualScalesAndFailsSoftly) {
  SetProfile(2, 360, 240);
  const TElevationProfile p = Profile();
  for (QSize size : {QSize(400, 600), QSize(1200, 300), QSize(300, 1200), QSize(1, 1000)}) {
    SCOPED_TRACE(size.width());
    const TElevationWindow w = AspectCorrect(p, size);
    ASSERT_FALSE(w.NoDraw);
    EXPECT_NEAR(static_cast<double>((w.Right - w.Left) / size.width()),
                static_cast<double>((w.Bottom - w.Top) / size.height()), 1e-9);
    EXPECT_EQ(WorldToScreen(w, size, QPointF(0, 0)).x(), (size.width() + 1) / 2);  // pile axis centred
  }
  EXPECT_TRUE(AspectCorrect(p, QSize(400, 0)).NoDraw);
  EXPECT_TRUE(AspectCorrect(TElevationProfile{}, QSize(400, 600)).NoDraw);  // nothing to draw
  session.Project().OD = 0;  // no pile width: the layers still draw
  EXPECT_FALSE(AspectCorrect(Profile(), QSize(400, 600)).NoDraw);
}

TEST_F(ElevationViewTest, DrawsHatchedBandsGroundTicksLayerLineAndPile) {
  SetProfile(2, 360, 240);
  const QImage img = Draw(QSize(400, 600));
  EXPECT_EQ(Count(img, qRgb(255, 0, 0)), 0);  // the whole area is painted
  // Equal scales: 600 px for 378 depth units; the layer bottom at 360 lies on row 571.
  for (int x : {10, 150, 390}) EXPECT_EQ(img.pixel(x, 571), kBlack) << x;
  for (int x : {10, 150, 390}) EXPECT_EQ(img.pixel(x, 0), kBlack) << x;  // ground line
  EXPECT_EQ(img.pixel(22, 2), kBlack);  // first tick from (20, 0) to (25, 5)
  EXPECT_EQ(img.pixel(42, 2), kBlack);  // next tick 20 px on
  // Sand: silver vertical hatch lines inside the band, none below it.
  const int silverInBand = Count(img, kSilver, QRect(0, 100, 150, 100));
  EXPECT_GT(silverInBand, 100 * 150 / 8 / 2);
  EXPECT_EQ(Count(img, kOlive), 0);
  EXPECT_EQ(Count(img, kSilver, QRect(0, 573, 400, 27)), 0);
  // The pile: black from the head (depth 0) to the tip at 240 (row 381), about 5 px wide.
  EXPECT_EQ(img.pixel(200, 200), kBlack);
  EXPECT_EQ(img.pixel(200, 379), kBlack);
  EXPECT_NE(img.pixel(200, 390), kBlack);
  const int pileWidth = Count(img, kBlack, QRect(150, 300, 100, 1));
  EXPECT_GE(pileWidth, 4);
  EXPECT_LE(pileWidth, 6);
  // The layer text "depth= 0 - 360; Sand" one text height below the ground line.
  EXPECT_GT(Dark(img, QRect(0, 12, 150, 20)), 40);

  // Clay: olive diagonal hatch; with Omit Hatches no fill at all, lines and pile remain.
  SetProfile(1, 360, 240);
  const QImage clay = Draw(QSize(400, 600));
  EXPECT_GT(Count(clay, kOlive, QRect(0, 100, 150, 100)), 100 * 150 / 8 / 2);
  EXPECT_EQ(Count(clay, kSilver), 0);
  const QImage plain = Draw(QSize(400, 600), true);
  EXPECT_EQ(Count(plain, kOlive) + Count(plain, kSilver), 0);
  EXPECT_EQ(plain.pixel(150, 571), kBlack);
  EXPECT_EQ(plain.pixel(200, 200), kBlack);

  // Without CircPile no layer texts are written.
  session.Project().CircPile = false;
  const QImage noText = Draw(QSize(400, 600), true);
  EXPECT_EQ(Dark(noText, QRect(0, 12, 150, 20)), 0);
}

TEST_F(ElevationViewTest, LayerTextsAndDepthCaption) {
  EXPECT_EQ(LayerText({0, 360, true}), QStringLiteral("depth= 0 - 360; Sand"));
  EXPECT_EQ(LayerText({12.5, 40, false}), QStringLiteral("depth= 12.5 - 40; Clay"));
  EXPECT_EQ(DepthCaption(0.04L), QStringLiteral("  Depth: 0.0"));
  EXPECT_EQ(DepthCaption(378), QStringLiteral("  Depth: 378.0"));
}

TEST_F(ElevationViewTest, WindowShowsDepthUnderTheMouse) {
  SetProfile(2, 360, 240);
  TDlgSideView view(session);
  view.resize(400, 600);
  view.FormActivate();
  ASSERT_EQ(view.size(), QSize(400, 600));
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Elevation View"));
  auto move = [&](int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &e);
  };
  move(100, 0);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("  Depth: 0.0"));
  move(100, 600);
  EXPECT_EQ(view.windowTitle(), QStringLiteral("  Depth: 378.0"));
  // A window narrower than the drawing's shape shows more depth below it.
  const TElevationWindow narrow = AspectCorrect(view.Profile(), QSize(2, 1200));
  EXPECT_NEAR(ScreenToWorld(narrow, QSize(2, 1200), QPointF(1, 1200)).y(), 378 / ((2.0 / 1200) / (3.15 / 378)), 1e-6);
  // The controls stand at twice the Print button's width from the right edge.
  EXPECT_EQ(view.PrintButton()->x(), view.width() - 2 * view.PrintButton()->width());
  EXPECT_EQ(view.OmitHatches()->toolTip(), QStringLiteral("Click to omit hatches from printing"));
}

TEST_F(ElevationViewTest, PrintsOneLandscapePageThatIsNotBlank) {
  SetProfile(1, 360, 240);
  QTemporaryDir dir;
  vx::ui::FakePrinterService printers;
  vx::ui::FakeMessageService messages;
  printers.pdfPath = dir.filePath(QStringLiteral("profile.pdf"));
  vx::ui::ScopedServices services{vx::ui::UiServices{&messages, nullptr, nullptr, &printers, {}}};
  TDlgSideView view(session);
  view.resize(400, 600);
  view.FormActivate();
  ASSERT_TRUE(view.Button1Click());
  EXPECT_EQ(printers.printDialogs, 1);
  ASSERT_TRUE(QFileInfo::exists(printers.pdfPath));
  EXPECT_GT(QFileInfo(printers.pdfPath).size(), 1000);
  EXPECT_TRUE(messages.log.isEmpty());

  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "gs is not installed";
  const QString png = dir.filePath(QStringLiteral("page.png"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-sDEVICE=png16m"),
                                                     QStringLiteral("-r40"), QStringLiteral("-o"), png,
                                                     printers.pdfPath}),
            0);
  const QImage page(png);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // landscape
  int dark = 0, olive = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      dark += c.lightness() < 60;
      olive += c.red() > 90 && c.blue() < 60 && c.green() > 90;
    }
  EXPECT_GT(dark, 200);  // ground line, layer line, pile
  EXPECT_GT(olive, 100);  // clay hatch
}

TEST_F(ElevationViewTest, CancelledOrFailingPrinterPrintsNothing) {
  SetProfile(1, 360, 240);
  vx::ui::FakePrinterService printers;
  vx::ui::FakeMessageService messages;
  vx::ui::ScopedServices services{vx::ui::UiServices{&messages, nullptr, nullptr, &printers, {}}};
  TDlgSideView view(session);
  view.FormActivate();
  printers.accept = false;
  EXPECT_FALSE(view.Button1Click());
  EXPECT_TRUE(messages.log.isEmpty());
  printers.accept = true;
  printers.pdfPath = QStringLiteral("/no/such/folder/profile.pdf");
  EXPECT_FALSE(view.Button1Click());
  ASSERT_EQ(messages.log.size(), 1);
  EXPECT_EQ(messages.log[0].kind, vx::ui::MessageKind::Warning);
}

TEST_F(ElevationViewTest, ExistingViewComesForwardOnlyWithSoilLayersInUse) {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  vx::ui::ScopedServices services{vx::ui::UiServices{nullptr, nullptr, nullptr, nullptr, &area}};
  SetProfile(2, 360, 240);
  ShowElevationView(session);
  ASSERT_TRUE(SideExists());
  QMdiSubWindow* view = area.activeSubWindow();
  ASSERT_NE(view, nullptr);
  ShowQwFactorsDialog(session);
  QMdiSubWindow* factors = area.activeSubWindow();
  ASSERT_NE(factors, view);
  session.Project().METHOD = 1;
  ShowElevationView(session);
  EXPECT_EQ(area.activeSubWindow(), factors);
  session.Project().METHOD = 2;
  ShowElevationView(session);
  EXPECT_EQ(area.activeSubWindow(), view);
  EXPECT_EQ(area.subWindowList().size(), 2);
  auto* side = qobject_cast<TDlgSideView*>(view->widget());
  ASSERT_NE(side, nullptr);
  QTest::mouseClick(side->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(SideExists());
  area.closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vx::app::ui
