// main() of the widget test programs: one QApplication (offscreen, Fusion style, the
// program's font substitutions) for all tests of the executable.
#include <QApplication>
#include <QFont>
#include <QStyle>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
