/*
 * Reads a plot data file as a flat sequence of blank-separated words. Each word remembers its line
 * and its item number, so errors can point to their place. Split runs once at construction and
 * stores string_views into fText, so fText must not change afterwards. Read calls advance a shared
 * cursor, fNext. Every read goes through Peek, which throws when the words run out. Parse errors
 * throw PlotReadError.
 */
#include "app/PlotNumberStream.h"

#include <QFile>

#include <charconv>
#include <cmath>
#include <utility>

PlotNumberStream::PlotNumberStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PlotReadError("Cannot open the plot data file " + path.toStdString() + ": " +
                            f.errorString().toStdString());
    // The text is stored before Split, because the words are views into it.
    fText = f.readAll().toStdString();
    Split();
}

PlotNumberStream::PlotNumberStream(std::string text) : fText(std::move(text))
{
    Split();
}

long double PlotNumberStream::ReadFloat()
{
    const Word& w = Take();
    long double v = 0;
    if (!ParseFloat(w.text, v))
        throw PlotReadError(Position(w) + "\rA floating point number was expected but not found.");
    return v;
}

int PlotNumberStream::ReadInteger()
{
    const Word& w = Take();
    long double v = 0;
    // The value is parsed as a float first, so "3.0" is accepted as 3. "3.5", "nan" and values
    // outside the int range are rejected.
    if (!ParseFloat(w.text, v) || !std::isfinite(v) || v != std::trunc(v) || v < -2147483648.0L ||
        v > 2147483647.0L)
        throw PlotReadError(Position(w) + "\rAn integer was expected but not found.");
    return static_cast<int>(v);
}

int PlotNumberStream::ReadCount(const char* what, size_t wordsPerEntry)
{
    // Peeked before reading, so that an error message points at the count word itself.
    const Word& w = Peek();
    const int n = ReadInteger();
    if (n < 0)
        throw PlotReadError(Position(w) + "\rThe " + std::string(what) + " may not be negative.");
    // Rejects a count that needs more words than remain. For example, n = 4 entries of 3 words
    // each need 12 remaining words. The multiplication is unsigned, so it cannot go negative.
    if (static_cast<unsigned long long>(n) * wordsPerEntry > Remaining())
        throw PlotReadError("This file either invalid or incomplete.");
    return n;
}

void PlotNumberStream::Skip(size_t n)
{
    for (size_t i = 0; i < n; ++i)
        ReadFloat();
}

void PlotNumberStream::Split()
{
    int line = 1, item = 0;
    const size_t n = fText.size();
    size_t i = 0;
    while (i < n) {
        const char c = fText[i];
        if (c == '\n') {
            ++line;
            item = 0;
            ++i;
        } else if (static_cast<unsigned char>(c) <= 32) {
            ++i;
        } else {
            size_t j = i;
            while (j < n && static_cast<unsigned char>(fText[j]) > 32)
                ++j;
            // The item number restarts at 1 on each line.
            fWords.push_back({std::string_view(fText).substr(i, j - i), line, ++item});
            i = j;
        }
    }
}

const PlotNumberStream::Word& PlotNumberStream::Peek() const
{
    if (fNext >= fWords.size())
        throw PlotReadError("This file either invalid or incomplete.");
    return fWords[fNext];
}

const PlotNumberStream::Word& PlotNumberStream::Take()
{
    const Word& w = Peek();
    ++fNext;
    return w;
}

std::string PlotNumberStream::Position(const Word& w)
{
    return "Error on Line " + std::to_string(w.line) + " Item " + std::to_string(w.item);
}

// Optional sign, digits with an optional "." and an optional exponent; "." whatever the
// locale. NaN and infinity words are accepted, as the engine may write them.
bool PlotNumberStream::ParseFloat(std::string_view s, long double& v)
{
    // from_chars does not accept a leading "+", so it is removed first. It does accept "-", "nan"
    // and "inf". The whole word must be used, so "1.5x" fails.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}
