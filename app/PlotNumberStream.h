// The plot data file as one stream of blank-separated numbers; line breaks carry no meaning.
// Shared by the plot-data reader of the graphs and the command line's result tables.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Errors are thrown as PlotReadError with the position of the offending word.
struct PlotReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PlotNumberStream {
public:
    // Reads the whole file; throws PlotReadError when it cannot be opened.
    explicit PlotNumberStream(const QString& path);
    // Reads from text already in memory.
    explicit PlotNumberStream(std::string text);
    // The words point into the text held here, so the stream stays where it was made.
    PlotNumberStream(const PlotNumberStream&) = delete;
    PlotNumberStream& operator=(const PlotNumberStream&) = delete;

    size_t Remaining() const { return fWords.size() - fNext; }

    long double ReadFloat();
    int ReadInteger();
    // A count read from the file: never negative, and never more entries than there are
    // numbers left (each entry needs at least wordsPerEntry of them), so a damaged count
    // cannot make the reader build huge plots.
    int ReadCount(const char* what, size_t wordsPerEntry);
    void Skip(size_t n);

private:
    struct Word {
        std::string_view text;
        int line;  // 1-based
        int item;  // 1-based position on its line
    };

    void Split();
    const Word& Peek() const;
    const Word& Take();
    static std::string Position(const Word& w);
    static bool ParseFloat(std::string_view s, long double& v);

    std::string fText;
    std::vector<Word> fWords;
    size_t fNext = 0;
};
