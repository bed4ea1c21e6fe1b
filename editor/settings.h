// The editor's settings: process-wide variables and their load from and save to the registry.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Where the settings are loaded from and saved to: "\SOFTWARE\KESTRAN\TARNO", the key the open
// command also writes "EditorPfad" under. (The recent-file list lives under "...\TARNEX".)
extern const QString SettingsKey;

// Stored in the registry; the comment gives the value after LoadSettings found nothing.
extern QString LastDatei;            // empty; only carried from load to save
extern QString EditorPfad;           // ExeDir; initial folder of the open and save-as dialogs
extern int AnzahlAlteDateien;        // 9; how many recent files the File menu shows
extern bool BakDateiErstellen;       // true; backup before saving
extern bool SucheAmAktuellenCursor;  // true
// Where the main window is placed at start (only read while it is created); 50, 50, 700, 550.
extern qint16 Top;
extern qint16 Left;
extern qint16 Width;
extern qint16 Height;

// Never stored: every run starts with these values.
extern bool MainFensterMaximal;  // false
extern QString EditorFontName;   // empty
extern int EditorFontSize;       // 0, in points
extern int EditorFontColor;      // 0 (black); a Windows colour value, 0x00BBGGRR
extern bool EditorFontBold;      // false
extern QString PrinterFontName;  // empty
extern qint16 PrinterFontSize;   // 0, in points
extern int PrinterFontColor;     // 0 (black), as EditorFontColor
extern bool PrinterFontBold;     // false
extern QString SettingsResult;   // empty; "Okay" after the settings dialog's OK button

// The main window's frame position and size, as SaveSettings stores them.
struct MainWindowPlacement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
};
// The main window registers where its current placement comes from once it exists; an empty
// function unregisters it (a window that no longer exists has no placement to store).
void SetMainWindowPlacementSource(std::function<MainWindowPlacement()> source);

// Reads every stored setting under HKEY_CURRENT_USER and key, one value at a time. A "Top",
// "Height", "Left" or "Width" outside -32768..32767 raises platform::ERangeError there: the
// values read before it keep what was loaded, that one and those after it keep what they held.
void LoadSettings(const QString& key);
// Writes the stored settings, the window's current placement in place of Top/Left/Width/Height.
// A value the registry refuses raises platform::ERegistryException: the values before it have
// been written, the later ones not.
void SaveSettings(const QString& key);
