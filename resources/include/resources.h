// SPDX-License-Identifier: Apache-2.0
// Ids of the program's resources and controls, and its resource table.
#ifndef TARVIN_RESOURCES_H
#define TARVIN_RESOURCES_H

#include "pmresources.h"

// Menu, accelerator table and icon share this id.
constexpr ULONG kMainResourceId = 1;

// Menu items; the command ids equal them.
constexpr ULONG kMenuPartition = 100;
constexpr ULONG kCmdSelectPartition = 101;
constexpr ULONG kCmdSelectSectors = 102;
constexpr ULONG kCmdConvertSector = 103;
constexpr ULONG kMenuInterpretation = 110;
constexpr ULONG kCmdViewHex = 111;
constexpr ULONG kCmdViewPartitionTable = 112;
constexpr ULONG kCmdViewBootSector = 113;
constexpr ULONG kCmdViewGpt = 114;
constexpr ULONG kCmdViewExtendedBootSector = 115;
constexpr ULONG kCmdDataInspector = 116;
constexpr ULONG kMenuHelp = 120;
constexpr ULONG kCmdAbout = 121;
// "~Suchen" keeps 130-139: the search commands stand above the two run steps.
constexpr ULONG kMenuSearch = 130;
constexpr ULONG kCmdFind = 131;
constexpr ULONG kCmdFindNext = 132;
constexpr ULONG kCmdFindPrevious = 133;
constexpr ULONG kCmdNextRun = 134;
constexpr ULONG kCmdPreviousRun = 135;
// "~Gehe zu": the landmarks of the current drive and its disk, added at run time with
// ids from the range below.
constexpr ULONG kMenuGoTo = 140;
constexpr ULONG kCmdFileTree = 141;
constexpr ULONG kCmdFirstLandmark = 2000;
constexpr ULONG kCmdLastLandmark = 2999;

// "~Bereich" keeps 150-159: sectors to and from files, and compared.
constexpr ULONG kMenuRange = 150;
constexpr ULONG kCmdSaveRange = 151;
constexpr ULONG kCmdLoadRange = 152;
constexpr ULONG kCmdCompareRange = 153;
constexpr ULONG kCmdNextDifference = 154;

// Children of the client window; the two buttons send their ids as commands.
constexpr ULONG kIdEditControl = 200;
constexpr ULONG kCmdReadRun = 201;
constexpr ULONG kCmdSaveRun = 202;
constexpr ULONG kIdPositionLine = 203;
constexpr ULONG kIdPartitionView = 210;
constexpr ULONG kIdBootView = 220;

// Dialog 300: partition selection.
constexpr ULONG kDlgPartition = 300;
constexpr ULONG kIdPartitionList = 310;
constexpr ULONG kIdPartitionLogical = 320;
constexpr ULONG kIdPartitionPhysical = 321;
constexpr ULONG kIdPartitionOk = 330;
constexpr ULONG kIdPartitionCancel = 331;

// Dialog 400: sector selection.
constexpr ULONG kDlgSector = 400;
constexpr ULONG kIdSectorStart = 410;
constexpr ULONG kIdSectorCount = 411;
constexpr ULONG kIdSectorStartLabel = 412;
constexpr ULONG kIdSectorCountLabel = 413;
constexpr ULONG kIdSectorAccessLabel = 414;
constexpr ULONG kIdSectorIoctl = 420;
constexpr ULONG kIdSectorReadWrite = 421;
constexpr ULONG kIdSectorOk = 430;
constexpr ULONG kIdSectorCancel = 431;

// Dialog 500: sector conversion.
constexpr ULONG kDlgConversion = 500;
constexpr ULONG kIdConversionList = 510;
constexpr ULONG kIdConversionListLabel = 520;
constexpr ULONG kIdConversionAccessLabel = 521;
constexpr ULONG kIdConversionCylinder = 530;
constexpr ULONG kIdConversionHead = 531;
constexpr ULONG kIdConversionSector = 532;
constexpr ULONG kIdConversionCylinderLabel = 533;
constexpr ULONG kIdConversionHeadLabel = 534;
constexpr ULONG kIdConversionSectorLabel = 535;
constexpr ULONG kIdConversionRba = 540;
constexpr ULONG kIdConversionHidden = 541;
constexpr ULONG kIdConversionRbaLabel = 542;
constexpr ULONG kIdConversionHiddenLabel = 543;
constexpr ULONG kIdConversionLogical = 550;
constexpr ULONG kIdConversionPhysical = 551;
constexpr ULONG kIdConversionReadWrite = 560;
constexpr ULONG kIdConversionIoctl = 561;
constexpr ULONG kIdConversionToRba = 570;
constexpr ULONG kIdConversionToChs = 571;
constexpr ULONG kIdConversionClose = 572;

// Dialog 600: what to search for, how and where.
constexpr ULONG kDlgSearch = 600;
constexpr ULONG kIdSearchTextLabel = 610;
constexpr ULONG kIdSearchText = 611;
constexpr ULONG kIdSearchKindLabel = 612;
constexpr ULONG kIdSearchDirectionLabel = 613;
constexpr ULONG kIdSearchScopeLabel = 614;
constexpr ULONG kIdSearchOriginLabel = 615;
constexpr ULONG kIdSearchKindText = 620;
constexpr ULONG kIdSearchKindUtf16 = 621;
constexpr ULONG kIdSearchKindHex = 622;
constexpr ULONG kIdSearchMatchCase = 630;
constexpr ULONG kIdSearchForward = 640;
constexpr ULONG kIdSearchBackward = 641;
constexpr ULONG kIdSearchDrive = 650;
constexpr ULONG kIdSearchDisk = 651;
constexpr ULONG kIdSearchFromCurrent = 660;
constexpr ULONG kIdSearchFromEdge = 661;
constexpr ULONG kIdSearchOk = 670;
constexpr ULONG kIdSearchCancel = 671;

// Dialog 700: the progress of long work, with its Cancel button.
constexpr ULONG kDlgProgress = 700;
constexpr ULONG kIdProgressBar = 710;
constexpr ULONG kIdProgressSector = 711;
constexpr ULONG kIdProgressSpeed = 712;
constexpr ULONG kIdProgressTimeLeft = 713;
constexpr ULONG kIdProgressCancel = 720;

// Dialogs 900 (save), 910 (load) and 920 (compare) share their controls' ids; the load
// has no count, only the compare its other side.
constexpr ULONG kDlgSaveRange = 900;
constexpr ULONG kDlgLoadRange = 910;
constexpr ULONG kDlgCompareRange = 920;
constexpr ULONG kIdRangeDeviceLabel = 940;
constexpr ULONG kIdRangeDevice = 941;
constexpr ULONG kIdRangeFirstLabel = 942;
constexpr ULONG kIdRangeFirst = 943;
constexpr ULONG kIdRangeCountLabel = 944;
constexpr ULONG kIdRangeCount = 945;
constexpr ULONG kIdRangeToEnd = 946;
constexpr ULONG kIdRangeFileLabel = 947;
constexpr ULONG kIdRangeFile = 948;
constexpr ULONG kIdRangeOtherFile = 950;
constexpr ULONG kIdRangeOtherDevice = 951;
constexpr ULONG kIdRangeOtherList = 952;
constexpr ULONG kIdRangeOk = 960;
constexpr ULONG kIdRangeCancel = 961;
// Dialog 930: the differing runs a compare found.
constexpr ULONG kDlgDifferences = 930;
constexpr ULONG kIdDifferencesSummary = 970;
constexpr ULONG kIdDifferencesList = 971;
constexpr ULONG kIdDifferencesShow = 972;
constexpr ULONG kIdDifferencesClose = 973;
// Dialog 800: the current device's files; Öffnen reads a file's first sector and lists
// its runs.
constexpr ULONG kDlgFileTree = 800;
constexpr ULONG kIdFileTreeLabel = 801;
constexpr ULONG kIdFileTreeList = 802;
constexpr ULONG kIdFileRunsLabel = 803;
constexpr ULONG kIdFileRunsList = 804;
constexpr ULONG kIdFileTreeOpen = 805;
constexpr ULONG kIdFileTreeClose = 806;
// Window 1100: the data inspector beside the main window.
constexpr ULONG kWinDataInspector = 1100;

// Code page of every text in the resources.
constexpr ULONG kResourceCodePage = 437;

extern const ProgramResources tarvinResources;

#endif
