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

TEST(UiServices, CarriageReturnsBecomeLineBreaks) {
  EXPECT_EQ(ToQtMessage(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
}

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
