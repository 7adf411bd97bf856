// The pure helpers of the window services and the scoped installation of fakes.
#include "entry/ui/UiServices.h"
#include "entry/ui/UiServicesFake.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx::ui;

// Description|pattern pairs become descriptions joined by ";;". A description without its own
// parenthesis gets the pattern appended, with ';' turned into spaces. A description left without a
// pattern is dropped.
TEST(UiServices, FilterPairsBecomeQtFilters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"VORNEX 2021 (*.vx4d)|*.vx4d|VORNEX 2014 (*.vx3d)|*.vx3d", "VORNEX 2021 (*.vx4d);;VORNEX 2014 (*.vx3d)"},
      {"VORNEX 2021(*.vx4d)|*.vx4d|All Files(*.*)|*.*", "VORNEX 2021(*.vx4d);;All Files(*.*)"},
      {"Text files|*.txt;*.dat", "Text files (*.txt *.dat)"},
      {"", ""},
      {"Dangling description", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ToQtFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
}

// Both a lone "\r" and "\r\n" become a single "\n".
TEST(UiServices, CarriageReturnsBecomeLineBreaks) {
  EXPECT_EQ(ToQtMessage(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
}

// guard catches the exception and passes its text to the installed message service as a Plain
// message. Leaving the scope restores the previous service pointer.
TEST(UiServices, GuardShowsTheErrorAndScopedFakesAreRestored) {
  MessageService* before = Services().messages;
  {
    FakeMessageService fake;
    ScopedServices scope({&fake, nullptr, nullptr, nullptr, {}});
    guard([] { throw std::runtime_error("disk full"); });
    ASSERT_EQ(fake.log.size(), 1);
    EXPECT_EQ(fake.log[0].text, QStringLiteral("disk full"));
    EXPECT_EQ(fake.log[0].kind, MessageKind::Plain);
  }
  EXPECT_EQ(Services().messages, before);
}

// AddChildWindow wraps the form in a subwindow of the area taken from the services. Closing it and
// delivering the deferred deletes empties the area.
TEST(UiServices, ChildWindowsOpenInTheArea) {
  QMdiArea area;
  ScopedServices scope({nullptr, nullptr, nullptr, nullptr, &area});
  auto* form = new QWidget;
  QMdiSubWindow* sub = AddChildWindow(form);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->widget(), form);
  EXPECT_EQ(area.subWindowList().size(), 1);
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area.subWindowList().isEmpty());
}

// The area is shown so that its viewport has a real size. A window that overhangs is moved so that
// its right and bottom edges meet the viewport's, while one larger than the viewport goes to 0,0.
TEST(UiServices, ChildWindowsAreMovedBackInsideTheArea) {
  QMdiArea area;
  area.resize(400, 300);
  area.show();
  ScopedServices scope({nullptr, nullptr, nullptr, nullptr, &area});
  struct Case {
    QPoint at;
    QSize size;
    QPoint expected;
  } cases[] = {
      {{250, 150}, {300, 200}, {area.viewport()->width() - 300, area.viewport()->height() - 200}},
      {{20, 30}, {100, 100}, {20, 30}},        // already inside: not moved
      {{200, 200}, {900, 700}, {0, 0}},        // larger than the area: top-left in view
  };
  for (const Case& c : cases) {
    auto* form = new QWidget;
    QMdiSubWindow* sub = AddChildWindow(form);
    ASSERT_NE(sub, nullptr);
    sub->setGeometry(QRect(c.at, c.size));
    KeepInsideArea(sub);
    EXPECT_EQ(sub->pos(), c.expected) << c.at.x() << "," << c.at.y();
    sub->close();
  }
}
