/*
 * Prepares Qt and runs all the tests with a single QApplication. The platform has to be chosen
 * before that object is built, and one already set in the environment is respected.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QFont>

// main de todas las pruebas: una QApplication en la plataforma offscreen.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Substitutes fonts so that text is measured alike where the originals are not installed.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
