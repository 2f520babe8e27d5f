#pragma once
// The string-table access: the language index, the language's table file, and the text of each string id.
// A text comes from the language's table file when that holds a non-empty text for the id, else from
// Kestrum's own English table. The language chosen in the preferences takes effect at the next start.

#include "strings/StringTableFile.h"

#include <QLocale>
#include <QString>
#include <atomic>
#include <functional>

class TLangs {
public:
    // Texts are cut to this many characters, the room the table's text buffer has.
    static constexpr int MaxTextLength = 298;

    // Shows an error message with the error icon; the start-up wires it to the message boxes.
    using ErrorReporter = std::function<void(const QString& message)>;

    // Chooses the language from the stored `Language`, or from the system's language when the Settings key
    // exists without it, and loads that language's table file from the program folder.
    explicit TLangs(QLocale::Language systemLanguage = QLocale::system().language());
    ~TLangs(); // writes `Language`
    TLangs(const TLangs&) = delete;
    TLangs& operator=(const TLangs&) = delete;

    // The text of a string id; empty when no table holds it. Safe from any thread.
    QString GetText(int id) const;
    // "French" for 1, "German" for 2, "English" otherwise: the base name of the help file.
    QString GetLanguageName() const;
    // Test-loads the table file of a language; when it loads, stores the index and returns true, otherwise
    // reports "LoadLibrary Error: " and the error code and returns false with the index unchanged.
    bool SetLanguage(int index);

    int languageIndex() const { return languageIndex_; } // 0 English, 1 French, 2 German; other values count as English
    bool libraryLoaded() const { return loaded_; }
    void setErrorReporter(ErrorReporter reporter) { reportError_ = std::move(reporter); }

private:
    std::atomic<int> languageIndex_;
    strings::StringTableFile library_; // fixed after construction, so GetText needs no lock
    bool loaded_ = false;
    ErrorReporter reportError_;
};

extern TLangs* Langs;

// The text of a string id through Langs; before start-up has made Langs (tools, tests), Kestrum's own table.
QString langText(int id);
