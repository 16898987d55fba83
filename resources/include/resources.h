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
constexpr ULONG kMenuHelp = 120;
constexpr ULONG kCmdAbout = 121;
// "~Suchen" keeps 130-139: 131-133 are held for the search commands that will stand
// above the two run steps.
constexpr ULONG kMenuSearch = 130;
constexpr ULONG kCmdNextRun = 134;
constexpr ULONG kCmdPreviousRun = 135;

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

// Code page of every text in the resources.
constexpr ULONG kResourceCodePage = 437;

extern const ProgramResources tarvinResources;

#endif
