/*
 * Builds the soil-pile elevation picture from the project and the soil-layer table, maps it to a
 * window or a printed page, and hosts the window that shows it. BuildElevationProfile turns the D2
 * rows into depth bands and the pile into one outline in world units, with a 5% margin.
 * AspectCorrect then widens one axis so both share one scale, and WorldToScreen and ScreenToWorld
 * convert between that window and client pixels. PaintElevation draws the screen picture;
 * PaintElevationPage draws the landscape page with its own depth scale. TDlgSideView rebuilds the
 * profile on each FormActivate and recomputes the window on every resize.
 */
#include "app/ui/dialogs/ElevationView.h"

#include "app/ProjectSession.h"
#include "entry/Misc.h"
#include "project/DataUnit.h"
#include "tables/Table.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace vx::app::ui {
namespace {

// The two hatch colours: DrawHatch takes the first for sand bands and the second for clay bands.
const QColor kSandColour(0xC0, 0xC0, 0xC0);  // silver, vertical lines
const QColor kClayColour(0x80, 0x80, 0x00);  // olive, "/" diagonals

// Used by AspectCorrect to reject window bounds that came out infinite or NaN, for example from
// non-finite project values.
bool Finite(long double x) { return std::isfinite(x); }

// A band filled white and hatched. At 96 pixels per inch the hatch is Qt's 8-pixel pattern;
// on other devices the lines are drawn at a pitch and width scaled to the resolution, so the
// hatch keeps its look on a printer page.
void DrawHatch(QPainter& p, const QRectF& band, bool sand, qreal scale) {
  // A band whose bottom maps above its top, as when a layer's depth is smaller than the one
  // before, has a negative height and draws nothing.
  if (band.height() <= 0 || band.width() <= 0) return;
  // White goes down first so the pattern lines lie on white, not on whatever was painted before.
  p.fillRect(band, Qt::white);
  const QColor colour = sand ? kSandColour : kClayColour;
  if (std::fabs(scale - 1.0) < 0.01) {
    p.fillRect(band, QBrush(colour, sand ? Qt::VerPattern : Qt::BDiagPattern));
    return;
  }
  p.save();
  // The clip cuts lines that start or end outside the band at its edges; restore() below puts back
  // the caller's clip and pen.
  p.setClipRect(band, Qt::IntersectClip);
  p.setPen(QPen(colour, std::max<qreal>(1.0, scale)));
  const qreal pitch = 8.0 * scale;
  // Starts at the first multiple of the pitch at or right of the band's left edge, so lines line
  // up across bands. With pitch 50, a left edge of 110 starts at 150 and one of 100 starts at 100.
  if (sand) {
    for (qreal x = std::ceil(band.left() / pitch) * pitch; x <= band.right(); x += pitch)
      p.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
  } else {
    // Lines x + y = c rise from bottom left to top right.
    const qreal c0 = std::floor((band.left() + band.top()) / pitch) * pitch;
    // c runs up to right + bottom so every diagonal that crosses the band is drawn. Each line goes
    // from the top edge (x = c − top) to the bottom edge (x = c − bottom), and the clip trims
    // whatever falls beyond the left or right edge.
    for (qreal c = c0; c <= band.right() + band.bottom(); c += pitch)
      p.drawLine(QPointF(c - band.top(), band.top()), QPointF(c - band.bottom(), band.bottom()));
  }
  p.restore();
}

// Depth text for the layer labels, formatted by entry::FormatGeneral with the locale's decimal
// separator.
QString ShortNumber(long double x) {
  return QString::fromStdString(entry::FormatGeneral(x, 15, entry::LocaleInfo::decimalSeparator()));
}

void DrawLayerText(QPainter& p, qreal x, qreal y, const QString& text) {
  // Metrics are taken on the painter's device so the ascent is in that device's units, whether
  // screen pixels or printer dots.
  const QFontMetricsF fm(p.font(), p.device());
  p.save();
  // Opaque white behind the text keeps labels readable over hatches and boundary lines.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  p.drawText(QPointF(x, y + fm.ascent()), text);  // (x, y) is the text's top-left corner
  p.restore();
}

}  // namespace

// Column 1 of each D2 row is the layer's bottom depth and column 0 its soil kind. Each band starts
// at the previous bottom, and the first starts at 0 (the ground). Rows (2, 10) and (1, 25) give
// 0–10 sand and 10–25 clay.
TElevationProfile BuildElevationProfile(const project::TProgramData& data, const tables::TGridTableBase& D2) {
  TElevationProfile profile;
  profile.CircPile = data.CircPile;
  const int rows = D2.RowCount();
  // Returning before the pile is added keeps layers.back() below from being read on an empty
  // vector. All extents stay 0, so AspectCorrect marks the result NoDraw.
  if (rows == 0) return profile;
  long double top = 0;
  for (int i = 0; i < rows; ++i) {
    TSoilBand band;
    band.top = top;
    band.bottom = D2.GetFloatValue(1, i);
    const int kind = D2.GetIntValue(0, i);
    band.sand = kind == 2 || kind == 4 || kind == 6;
    profile.layers.push_back(band);
    top = band.bottom;
  }
  // The displayed pile is 1.5 times the outer diameter taken in twelfths, in both unit systems.
  profile.diam1 = 1.5L * data.OD / 12.0L;
  profile.dleng1 = data.PLength;
  // The pile is one rectangle centred on x = 0, from head to tip. OD 24 gives diam1 3 and half
  // 1.5. HeadCoord −2 with PLength 40 spans y from −2 to 38.
  const qreal half = static_cast<qreal>(profile.diam1 / 2);
  const qreal y0 = static_cast<qreal>(data.HeadCoord);
  const qreal y1 = static_cast<qreal>(data.HeadCoord + data.PLength);
  profile.DataG.push_back({QPointF(-half, y0), QPointF(-half, y1), QPointF(half, y0), QPointF(half, y1)});

  // Extents start at 0, so the pile axis and the ground line always lie inside the drawing.
  // Corners are read in DataG order: top-left, bottom-left, top-right.
  long double left = 0, right = 0, topY = 0, bottom = 0;
  for (const auto& g : profile.DataG) {
    left = std::min<long double>(left, g[0].x());
    right = std::max<long double>(right, g[2].x());
    topY = std::min<long double>(topY, g[0].y());
    bottom = std::max<long double>(bottom, g[1].y());
  }
  // The drawing reaches the deeper of the pile tip and the last layer's bottom.
  bottom = std::max(bottom, profile.layers.back().bottom);
  // Each extent is scaled about 0, which lies inside them, so each moves outward by 5%. Bottom 40
  // becomes 42 and top −2 becomes −2.1, while a top of 0 stays at 0 and puts the ground at the
  // upper edge.
  profile.DLeft = left * 1.05L;
  profile.DRight = right * 1.05L;
  profile.DTop = topY * 1.05L;
  profile.DBottom = bottom * 1.05L;
  return profile;
}

// The factor a is the client's aspect over the drawing's. If a ≥ 1, Left and Right are stretched
// by a; otherwise Top and Bottom are stretched by 1/a, scaling about 0 in both cases. For a
// 400×600 client and extents ±1.575 by −2.1..42: a = 0.667 / (3.15 / 44.1) ≈ 9.33, which gives
// Left/Right ≈ ±14.7. Both axes then run about 0.0735 world units per pixel.
TElevationWindow AspectCorrect(const TElevationProfile& profile, QSize client) {
  TElevationWindow w{profile.DLeft, profile.DRight, profile.DTop, profile.DBottom, false};
  // An empty client area, such as a minimised window, draws nothing.
  if (client.width() <= 0 || client.height() <= 0) {
    w.NoDraw = true;
    return w;
  }
  const long double cw = client.width(), ch = client.height();
  const long double ew = profile.DRight - profile.DLeft, eh = profile.DBottom - profile.DTop;
  if (ew == 0 && eh != 0) {
    // No pile width: the layers still show, across a width of the same scale.
    w.Left = -eh * cw / ch / 2;
    w.Right = eh * cw / ch / 2;
  } else {
    // With no extent in either direction a is 1, the window stays degenerate, and the check below
    // sets NoDraw.
    const long double a = (ew != 0 && eh != 0) ? (cw / ch) / (ew / eh) : 1.0L;
    if (a >= 1) {
      w.Left *= a;
      w.Right *= a;
    } else {
      w.Top /= a;
      w.Bottom /= a;
    }
  }
  if (!Finite(w.Left) || !Finite(w.Right) || !Finite(w.Top) || !Finite(w.Bottom) || w.Right == w.Left ||
      w.Bottom == w.Top)
    w.NoDraw = true;
  return w;
}

// Linear map, rounded to the nearest pixel; it needs Right ≠ Left and Bottom ≠ Top, which NoDraw
// guards. With Top −2.1, Bottom 42 and height 600, depth 0 maps to 600·2.1/44.1 ≈ 28.6, so y = 29.
QPoint WorldToScreen(const TElevationWindow& w, QSize client, QPointF world) {
  const long double px = client.width() * (world.x() - w.Left) / (w.Right - w.Left);
  const long double py = client.height() * (world.y() - w.Top) / (w.Bottom - w.Top);
  return QPoint(static_cast<int>(std::lround(static_cast<double>(px))),
                static_cast<int>(std::lround(static_cast<double>(py))));
}

// The inverse of WorldToScreen, without rounding; it drives the depth caption.
QPointF ScreenToWorld(const TElevationWindow& w, QSize client, QPointF screen) {
  return QPointF(static_cast<qreal>(w.Left + screen.x() * (w.Right - w.Left) / client.width()),
                 static_cast<qreal>(w.Top + screen.y() * (w.Bottom - w.Top) / client.height()));
}

QString DepthCaption(long double depth) {
  // QString::number always writes '.', which is then swapped for the locale's separator. For
  // example, 12.345 gives "  Depth: 12.3", with a comma when that is the separator.
  QString number = QString::number(static_cast<double>(depth), 'f', 1);
  number.replace(QLatin1Char('.'), QLatin1Char(entry::LocaleInfo::decimalSeparator()));
  return QStringLiteral("  Depth: ") + number;
}

QString LayerText(const TSoilBand& band) {
  return QStringLiteral("depth= ") + ShortNumber(band.top) + QStringLiteral(" - ") + ShortNumber(band.bottom) +
         (band.sand ? QStringLiteral("; Sand") : QStringLiteral("; Clay"));
}

void PaintElevation(QPainter& p, QSize client, const TElevationProfile& profile, const TElevationWindow& window,
                    bool omitHatches) {
  const int W = client.width(), H = client.height();
  // The white fill comes before the NoDraw check, so a window that cannot draw still shows blank.
  p.fillRect(QRect(0, 0, W, H), Qt::white);
  if (window.NoDraw || W <= 0 || H <= 0) return;
  // Antialiasing is off so one-pixel boundary lines and hatches stay crisp.
  p.setRenderHint(QPainter::Antialiasing, false);
  // Logical dpi over 96 sizes the text offsets, ticks and hatch pitch; without a device the scale
  // is 1.
  const qreal scale = p.device() ? p.device()->logicalDpiY() / 96.0 : 1.0;
  auto yOf = [&](long double depth) { return WorldToScreen(window, client, QPointF(0, static_cast<qreal>(depth))).y(); };

  // Order: hatches first, then boundaries and labels over them, then the pile on top.
  if (!omitHatches)
    for (const TSoilBand& band : profile.layers) {
      const int yT = yOf(band.top), yB = yOf(band.bottom);
      DrawHatch(p, QRectF(0, yT, W, yB - yT), band.sand, scale);
    }

  const QFontMetricsF fm(p.font(), p.device());
  // A cosmetic pen of width 0 draws one device pixel wide on any device.
  p.setPen(QPen(Qt::black, 0));
  for (std::size_t i = 0; i < profile.layers.size(); ++i) {
    const TSoilBand& band = profile.layers[i];
    const int yT = yOf(band.top), yB = yOf(band.bottom);
    // Only each layer's bottom gets a line; the first layer's top is the ground line drawn below.
    p.drawLine(0, yB, W, yB);
    // Labels are drawn only when CircPile is set, one text line below the band's top.
    if (profile.CircPile) DrawLayerText(p, 2 * scale, yT + fm.height(), LayerText(band));
    if (i == 0) {
      // Ground ticks run every 20 px, each 5 px down and right, stopping 25 px before the right
      // edge. At scale 1 and W = 560 they sit at x = 20, 40, …, 520, which is 26 ticks.
      const int g = yOf(0);
      p.drawLine(0, g, W, g);
      const int step = std::max(1, static_cast<int>(std::lround(20 * scale)));
      const int tick = std::max(1, static_cast<int>(std::lround(5 * scale)));
      for (int x = step; x < W - static_cast<int>(std::lround(25 * scale)); x += step) p.drawLine(x, g, x + tick, g + tick);
    }
  }

  // The pile is filled black with no outline.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);  // the window-text colour
  for (const auto& g : profile.DataG) {
    const QPoint tl = WorldToScreen(window, client, g[0]);
    const QPoint br = WorldToScreen(window, client, g[3]);
    // Ending one pixel short of the bottom-right corner makes the rectangle cover exactly the
    // pixels between the two mapped corners.
    QRect r(QPoint(tl.x(), tl.y()), QPoint(br.x() - 1, br.y() - 1));
    if (r.width() < 1) r.setWidth(1);  // a pile narrower than a pixel still shows
    p.drawRect(r);
  }
  // The brush is reset so later drawing with this painter does not fill.
  p.setBrush(Qt::NoBrush);
}

// The page uses its own mapping and ignores TElevationWindow. The frame spans 10–90% of the page
// in both directions, and depth fills the frame's height. u converts 600-dpi units to the device,
// so at 1200 dpi u = 2 and the ground line is 24 units wide.
void PaintElevationPage(QPainter& p, QSize page, int dpi, const TElevationProfile& profile, bool omitHatches) {
  const qreal W = page.width(), H = page.height();
  const qreal u = dpi / 600.0;  // device units of a 600-dpi page
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(10);
  p.setFont(font);
  p.fillRect(QRectF(0.1 * W, 0.1 * H, 0.8 * W, 0.8 * H), Qt::white);
  // Without layers only the white frame is drawn; the depth range below needs layers.back().
  if (profile.layers.empty()) return;

  // Depth scale over the frame: from the ground (or the pile head above it) to the deepest of
  // the last layer's bottom and the pile tip.
  long double top = 0, bottom = profile.layers.back().bottom;
  for (const auto& g : profile.DataG) {
    top = std::min<long double>(top, g[0].y());
    bottom = std::max<long double>(bottom, g[1].y());
  }
  // Written as !(bottom > top) so NaN bounds also stop the drawing.
  if (!(bottom > top)) return;
  // Example: top −2, bottom 40 and H 4800 put depth 0 at 480 + 3840·2/42 ≈ 662.9.
  auto yOf = [&](long double d) { return static_cast<qreal>(0.1 * H + 0.8 * H * (d - top) / (bottom - top)); };
  // Device units per world unit of depth, here 3840/42 ≈ 91.4; the pile's width uses the same
  // factor.
  const qreal toDevice = static_cast<qreal>(0.8 * H / (bottom - top));

  if (!omitHatches)
    for (const TSoilBand& band : profile.layers)
      DrawHatch(p, QRectF(0.1 * W, yOf(band.top), 0.8 * W, yOf(band.bottom) - yOf(band.top)), band.sand, dpi / 96.0);

  // Flat caps make lines end exactly at the frame edges instead of extending past them by half the
  // pen width.
  p.setPen(QPen(Qt::black, 12 * u, Qt::SolidLine, Qt::FlatCap));
  const qreal g = yOf(0);
  p.drawLine(QPointF(0.1 * W, g), QPointF(0.9 * W, g));
  // Ten ground ticks, 50 page units apart, each running 0.015·H across and 70 page units down,
  // with x positions measured from 0.35·H.
  for (int i = 1; i <= 10; ++i)
    p.drawLine(QPointF(0.35 * H + 50 * u * i, g), QPointF(0.365 * H + 50 * u * i, g + 70 * u));
  const QFontMetricsF fm(p.font(), p.device());
  for (const TSoilBand& band : profile.layers) {
    p.drawLine(QPointF(0.1 * W, yOf(band.bottom)), QPointF(0.9 * W, yOf(band.bottom)));
    if (profile.CircPile) DrawLayerText(p, 0.15 * H, yOf(band.top) + fm.height(), LayerText(band));
  }
  for (const auto& o : profile.DataG) {
    // The minimum of 6 page units keeps a very thin pile visible; the bar is drawn 2r wide,
    // centred on the page.
    const qreal r = std::max<qreal>(toDevice * profile.diam1, 6 * u);  // 2r wide
    const qreal y0 = yOf(o[0].y()), y1 = yOf(o[1].y());
    p.fillRect(QRectF(0.5 * W - r, y0, 2 * r, y1 - y0), Qt::black);
  }
}

// ---- window -------------------------------------------------------------------------------------

TDlgSideView::TDlgSideView(TProjectSession& session, QWidget* parent) : QWidget(parent), fSession(session) {
  setObjectName(QStringLiteral("DlgSideView"));
  setWindowTitle(QStringLiteral("Elevation View"));
  // Tracking sends mouseMoveEvent without a pressed button, so the caption follows the cursor.
  setMouseTracking(true);
  // paintEvent fills every pixel itself in both branches, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  fPrint = new QPushButton(QStringLiteral("Print"), this);
  fPrint->setObjectName(QStringLiteral("Button1"));
  fOmit = new QCheckBox(QStringLiteral("Omit Hatches"), this);
  fOmit->setObjectName(QStringLiteral("OmitHatches"));
  fOmit->setToolTip(QStringLiteral("Click to omit hatches from printing"));
  // An opaque background keeps the drawing from showing through the check box.
  fOmit->setAutoFillBackground(true);
  fClose = new QPushButton(QStringLiteral("Close"), this);
  fClose->setObjectName(QStringLiteral("CloseButton"));
  // The controls are placed by hand in FormResize, with no layout, which reads these sizes.
  for (QWidget* w : {static_cast<QWidget*>(fPrint), static_cast<QWidget*>(fOmit), static_cast<QWidget*>(fClose)})
    w->adjustSize();
  // Toggling redraws, since the screen picture honours the check box as well as the print.
  connect(fOmit, &QCheckBox::toggled, this, [this] { update(); });
  connect(fPrint, &QPushButton::clicked, this, [this] { vx::ui::guard([this] { Button1Click(); }); });
  // When the parent is a widget rather than a window, as with a sub-window frame, that parent is
  // closed; otherwise the view itself is.
  connect(fClose, &QPushButton::clicked, this, [this] {
    if (auto* sub = parentWidget(); sub && !sub->isWindow()) sub->close();
    else close();
  });
  resize(560, 600);
}

// A closed view is not rebuilt. Otherwise the profile is read again from the current project on
// each activation, so edits made in the other dialogs appear.
void TDlgSideView::FormActivate() {
  if (fClosed) return;
  fProfile = BuildElevationProfile(fSession.Project(), fSession.Tables().D2());
  FormResize();
}

// The controls are stacked at x = width − 2·(Print width), starting 8 px down with 6 px gaps. A
// 560-wide view with an 80-wide button puts them at x = 480 − 80 = 400.
void TDlgSideView::FormResize() {
  fWindow = AspectCorrect(fProfile, size());
  fNoDraw = fClosed || fWindow.NoDraw;
  const int bw = fPrint->width();
  const int left = width() - 2 * bw;
  int y = 8;
  for (QWidget* w : {static_cast<QWidget*>(fPrint), static_cast<QWidget*>(fOmit), static_cast<QWidget*>(fClose)}) {
    w->move(left, y);
    y += w->height() + 6;
  }
  update();
}

void TDlgSideView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TDlgSideView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The NoDraw flag also covers a closed view.
  if (fNoDraw) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  PaintElevation(p, size(), fProfile, fWindow, fOmit->isChecked());
}

void TDlgSideView::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (fNoDraw) return;
  // The caption shows the world depth under the cursor, mapped through the current window.
  setWindowTitle(DepthCaption(ScreenToWorld(fWindow, size(), event->position()).y()));
}

// Clearing the pile and setting both flags leaves a blank view that FormActivate no longer
// rebuilds; the layers are kept.
void TDlgSideView::closeEvent(QCloseEvent* event) {
  fProfile.DataG.clear();
  fClosed = true;
  fNoDraw = true;
  event->accept();
}

bool TDlgSideView::Button1Click() {
  QPrinter printer(QPrinter::HighResolution);
  // Landscape is set before the dialog so the dialog shows it, and again afterwards so the page is
  // landscape whatever the user chose there.
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!vx::ui::Printers().PrintDialog(printer, this)) return false;
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QStringLiteral("Soil-Pile Profile"));
  QPainter p;
  if (!p.begin(&printer)) {
    vx::ui::Messages().Show(vx::ui::MessageKind::Warning,
                            QStringLiteral("The soil-pile profile could not be printed:\rthe printer cannot be used."),
                            this);
    return false;
  }
  // Page size is in device units, and the printer's resolution sets the scale of the lines and
  // hatches.
  PaintElevationPage(p, QSize(printer.width(), printer.height()), printer.resolution(), fProfile, fOmit->isChecked());
  // end() reports errors of the print job itself, which begin() could not detect.
  if (!p.end()) {
    vx::ui::Messages().Show(vx::ui::MessageKind::Warning,
                            QStringLiteral("The soil-pile profile could not be printed:\rthe printer reported an error."),
                            this);
    return false;
  }
  return true;
}

}  // namespace vx::app::ui
