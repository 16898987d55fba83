// SPDX-License-Identifier: Apache-2.0
// The built-in controls: each makes its Qt widget and answers its messages.
#ifndef TARVIN_PM_CONTROLS_H
#define TARVIN_PM_CONTROLS_H

#include <QWidget>
#include <string>

#include "window_table.h"

namespace pmwin {

QWidget *MakeButton(const WindowRecord &record, QWidget *parent);
QWidget *MakeStatic(const WindowRecord &record, QWidget *parent);
QWidget *MakeEntryField(const WindowRecord &record, QWidget *parent);
QWidget *MakeComboBox(const WindowRecord &record, QWidget *parent);
QWidget *MakeMle(const WindowRecord &record, QWidget *parent);

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The window text as the program sets and reads it (code page 437).
void SetButtonText(const WindowRecord &record);   // from record.text
void SetStaticText(const WindowRecord &record);   // from record.text
void SetEntryFieldText(const WindowRecord &record, const std::string &text);
std::string EntryFieldText(const WindowRecord &record);
void SetComboBoxText(const WindowRecord &record, const std::string &text);
std::string ComboBoxText(const WindowRecord &record);
void SetMleText(const WindowRecord &record, const std::string &text);
std::string MleText(const WindowRecord &record);

// A static text with a "~" letter hands the focus to the control made after it.
void LinkMnemonicLabel(const WindowRecord &label, QWidget *next);

}  // namespace pmwin

#endif
