/*
 * Holds the fixed texts of the exports and the status messages in three languages, as constant
 * Lexicon tables. forLanguage picks a table by language code and falls back to English for any
 * other code, so an unknown language still yields texts. Entries are positional, so each table
 * must list its texts in the order of the Lexicon fields.
 */
#include "palix1000/Lexicon.h"

#include "palix1000/TranslationOptions.h"

namespace palix {
namespace {

// "\x..." escapes are Windows-1252 bytes; literal accented letters (file names only) are UTF-8.
constexpr Lexicon EnglishTexts{
    "Error checking...", "Setting up...", "Exporting run", "Header file, run", "Idle.",
    " (Readings)", " Page ", " (Run information)", " (Run text)",
    "Data transferred from Logger",
    {"  High Start:", "   High Stop:", "  Low Stop:", "  Low Start:"}, "Not set",
    "Date", "Time", "Date and time", "Elapsed time", "Seconds", "Chan ", "Ch",
    "High", "Low", "No Data", "Open",
    "Extra Alarm information", "Unavailable",
};

constexpr Lexicon FrenchTexts{
    "Erreur checking...", "Setting up...", "Export Session", "Header Fichier, Session", "Repos.",
    " (Relevés)", " Page ", " (Session information)", " (Texte Session)",
    "Data transferred from Logger",
    {"  D\xE9" "but Haute:", "  Arr\xEA" "t Haute:", "  Arr\xEA" "t Basse:", "  D\xE9" "but Basse:"}, "Not set",
    "Date", "Heure", "Date et Heure", "Temps Ecoul\xE9", "Secondes", "Can ", "Ca",
    "Haute", "Basse", "No Data", "Ouvrir",
    "Extra Alarme information", "Non disponible",
};

constexpr Lexicon GermanTexts{
    "Fehler checking...", "Setting up...", "Export Messreihe", "Header Datei, Messreihe", "Warte.",
    " (Messwerte)", " Seite ", " (Messwerte Informationen)", " (Messreihentext)",
    "Messwerte \xDC" "bertragen von Marlot",
    {"  Oberen startwert:", "  Oberen stoppwert:", "  Unteren stoppwert:", "  Unteren startwert:"}, "Not set",
    "Datum", "Uhrzeit", "Datum und Uhrzeit", "Elapsed Zeit", "Sekunden", "Kan ", "Ka",
    "Hoch", "Unter", "Keine Daten", "Offen",
    "Extra Alarm Informationen", "Nicht verf\xFC" "gbar",
};

} // namespace

const Lexicon& Lexicon::forLanguage(int language)
{
    switch (language) {
    case French:
        return FrenchTexts;
    case German:
        return GermanTexts;
    // English also covers every code that is neither French nor German.
    default:
        return EnglishTexts;
    }
}

} // namespace palix
