<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: Apache-2.0 -->
<!-- The English of every German text Tarvin shows: one <message> per text. The source is the
     German exactly as the program has it (code page 437 there, UTF-8 here); "~" marks a
     mnemonic, a tab starts a menu item's shortcut text, printf conversions keep their order. -->
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Tarvin</name>
    <!-- The menu -->
    <message>
        <source>~Partition</source>
        <extracomment>Menu; the same word in English.</extracomment>
        <translation>~Partition</translation>
    </message>
    <message>
        <source>~Partition auswählen&#9;Ctrl+P</source>
        <translation>Select ~partition&#9;Ctrl+P</translation>
    </message>
    <message>
        <source>~Sektor(en) auswählen&#9;Ctrl+S</source>
        <translation>Select ~sectors&#9;Ctrl+S</translation>
    </message>
    <message>
        <source>Sektorformat ~umrechnen&#9;Ctrl+U</source>
        <translation>~Convert sector address&#9;Ctrl+U</translation>
    </message>
    <message>
        <source>~Interpretation</source>
        <extracomment>Menu of the three views of the run.</extracomment>
        <translation>~View</translation>
    </message>
    <message>
        <source>Darstellung in Hex&#9;F2</source>
        <translation>As hex dump&#9;F2</translation>
    </message>
    <message>
        <source>Darstellung als MBR&#9;F3</source>
        <translation>As MBR&#9;F3</translation>
    </message>
    <message>
        <source>Darstellung als Boot Sektor&#9;F4</source>
        <translation>As boot sector&#9;F4</translation>
    </message>
    <message>
        <source>~Suchen</source>
        <extracomment>Menu.</extracomment>
        <translation>~Search</translation>
    </message>
    <message>
        <source>~Nächste Sektoren&#9;Ctrl+Bild ab</source>
        <translation>~Next sectors&#9;Ctrl+PgDown</translation>
    </message>
    <message>
        <source>~Vorige Sektoren&#9;Ctrl+Bild auf</source>
        <translation>~Previous sectors&#9;Ctrl+PgUp</translation>
    </message>
    <message>
        <source>~Hilfe</source>
        <extracomment>Menu.</extracomment>
        <translation>~Help</translation>
    </message>
    <message>
        <source>~Über...</source>
        <translation>~About...</translation>
    </message>
    <!-- Dialogs -->
    <message>
        <source>Partition auswählen</source>
        <extracomment>Dialog 300's title; the label of dialog 500's list.</extracomment>
        <translation>Select partition</translation>
    </message>
    <message>
        <source>log. Partition</source>
        <translation>Logical drive</translation>
    </message>
    <message>
        <source>phys. Partition</source>
        <translation>Physical disk</translation>
    </message>
    <message>
        <source>~OK</source>
        <extracomment>The same in English.</extracomment>
        <translation>~OK</translation>
    </message>
    <message>
        <source>~Abbruch</source>
        <translation>~Cancel</translation>
    </message>
    <message>
        <source>Sektor(en) auswählen</source>
        <extracomment>Dialog 400's title.</extracomment>
        <translation>Select sectors</translation>
    </message>
    <message>
        <source>Startsektor (RBA)</source>
        <translation>Start sector (RBA)</translation>
    </message>
    <message>
        <source>Anzahl Sektoren</source>
        <translation>Sector count</translation>
    </message>
    <message>
        <source>Kategorie-8-Zugriff über</source>
        <translation>Category 8 access via</translation>
    </message>
    <message>
        <source>IOCTL</source>
        <extracomment>The same in English.</extracomment>
        <translation>IOCTL</translation>
    </message>
    <message>
        <source>Read/Write</source>
        <extracomment>The same in English.</extracomment>
        <translation>Read/Write</translation>
    </message>
    <message>
        <source>Sektorumrechnung</source>
        <extracomment>Dialog 500's title.</extracomment>
        <translation>Sector conversion</translation>
    </message>
    <message>
        <source>Zylinder</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Kopf</source>
        <translation>Head</translation>
    </message>
    <message>
        <source>Sektor</source>
        <translation>Sector</translation>
    </message>
    <message>
        <source>Kat.-8-versteckte Sektoren</source>
        <translation>Cat. 8 hidden sectors</translation>
    </message>
    <message>
        <source>~ZKS --&gt; Sektor</source>
        <extracomment>ZKS: Zylinder, Kopf, Sektor.</extracomment>
        <translation>C~HS --&gt; sector</translation>
    </message>
    <message>
        <source>~Sektor --&gt; ZKS</source>
        <translation>~Sector --&gt; CHS</translation>
    </message>
    <!-- Messages -->
    <message>
        <source>Anzahl Sektoren muß zwischen 1 und 16 liegen!</source>
        <extracomment>Messages: at most 99 characters once the number is in.</extracomment>
        <translation>The sector count must be between 1 and 16!</translation>
    </message>
    <message>
        <source>DOS-Fehler %u beim Lesen von Sektoren!</source>
        <translation>DOS error %u while reading sectors!</translation>
    </message>
    <message>
        <source>Wollen Sie wirklich abspeichern?</source>
        <translation>Do you really want to save?</translation>
    </message>
    <message>
        <source>Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!</source>
        <translation>The data to save are inconsistent! Please correct the edit field!</translation>
    </message>
    <message>
        <source>DOS-Fehler %u beim Schreiben von Sektoren!</source>
        <translation>DOS error %u while writing sectors!</translation>
    </message>
    <message>
        <source>Format der Eingabefelder inkorrekt!</source>
        <translation>The entry fields are not in the right format!</translation>
    </message>
    <message>
        <source>DOS_Fehler %u bei Sektorumrechnung!</source>
        <translation>DOS error %u while converting the sector address!</translation>
    </message>
    <message>
        <source>Tarvin

Disk-Editor für Datenträger

Herausgegeben von den Tarvin-Entwicklern
Version %s</source>
        <extracomment>The About box; %s is the version.</extracomment>
        <translation>Tarvin

Sector editor for disks

Issued by the Tarvin developers
Version %s</translation>
    </message>
    <message>
        <source>Laufwerk beginnt jenseits von 2 TiB: verborgene Sektoren passen nicht in 32 Bit!</source>
        <translation>The drive starts beyond 2 TiB: its hidden sectors do not fit in 32 bits!</translation>
    </message>
    <message>
        <source>Ende des Laufwerks erreicht.</source>
        <translation>End of the drive reached.</translation>
    </message>
    <message>
        <source>Anfang des Laufwerks erreicht.</source>
        <translation>Start of the drive reached.</translation>
    </message>
    <message>
        <source>Ende des Datenträgers erreicht.</source>
        <translation>End of the disk reached.</translation>
    </message>
    <message>
        <source>Anfang des Datenträgers erreicht.</source>
        <translation>Start of the disk reached.</translation>
    </message>
    <!-- The views -->
    <message>
        <source>Partitionstabelle:</source>
        <translation>Partition table:</translation>
    </message>
    <message>
        <source>                   Start-              Ende-</source>
        <translation>                   Start-              End-</translation>
    </message>
    <message>
        <source> Strt  FSTyp   Zyl. Kopf Sektor   Zyl. Kopf Sektor   Anz. Sekt.      Offset</source>
        <translation> Boot   Type   Cyl. Head Sector   Cyl. Head Sector      Sectors      Offset</translation>
    </message>
    <message>
        <source>j</source>
        <extracomment>The boot indicator of an active partition: one letter for yes, in the partition table's first column.</extracomment>
        <translation>y</translation>
    </message>
    <message>
        <source>n</source>
        <extracomment>The boot indicator of an inactive partition: one letter for no; the same in English.</extracomment>
        <translation>n</translation>
    </message>
    <message>
        <source> MBR-Kennung (55AA Hex) gültig!</source>
        <translation> MBR signature (55AA hex) valid!</translation>
    </message>
    <message>
        <source> MBR-Kennung (55AA Hex) ungültig!</source>
        <translation> MBR signature (55AA hex) invalid!</translation>
    </message>
    <message>
        <source>Bootsektor der logischen Partition:</source>
        <translation>Boot sector of the logical drive:</translation>
    </message>
    <message>
        <source>                                Betriebssystem ID:  %8.8s</source>
        <extracomment>The colon stays in character 50.</extracomment>
        <translation>                                         OEM name:  %8.8s</translation>
    </message>
    <message>
        <source>                                 Bytes pro Sektor:  %u</source>
        <translation>                                 Bytes per sector:  %u</translation>
    </message>
    <message>
        <source>                             Sektoren pro Cluster:  %u</source>
        <translation>                              Sectors per cluster:  %u</translation>
    </message>
    <message>
        <source>                             reservierte Sektoren:  %u</source>
        <translation>                                 Reserved sectors:  %u</translation>
    </message>
    <message>
        <source>                                     Anzahl FAT's:  %u</source>
        <translation>                                   Number of FATs:  %u</translation>
    </message>
    <message>
        <source>     maximale Anzahl Einträge im Hauptverzeichnis:  %u</source>
        <translation>            Maximum entries in the root directory:  %u</translation>
    </message>
    <message>
        <source>                     Anzahl Sektoren in Partition:  %u</source>
        <translation>                         Sectors in the partition:  %u</translation>
    </message>
    <message>
        <source>                                 Media Descriptor:  %02X (Hex)</source>
        <translation>                                 Media descriptor:  %02X (hex)</translation>
    </message>
    <message>
        <source>                                 Sektoren pro FAT:  %u</source>
        <translation>                                  Sectors per FAT:  %u</translation>
    </message>
    <message>
        <source>                                Sektoren pro Spur:  %u</source>
        <translation>                                Sectors per track:  %u</translation>
    </message>
    <message>
        <source>                                     Anzahl Köpfe:  %u</source>
        <translation>                                  Number of heads:  %u</translation>
    </message>
    <message>
        <source>                              versteckte Sektoren:  %u</source>
        <translation>                                   Hidden sectors:  %u</translation>
    </message>
    <message>
        <source> Bootsektorkennung (55AA Hex) gültig!</source>
        <translation> Boot sector signature (55AA hex) valid!</translation>
    </message>
    <message>
        <source> Bootsektorkennung (55AA Hex) ungültig!</source>
        <translation> Boot sector signature (55AA hex) invalid!</translation>
    </message>
    <!-- The main window -->
    <message>
        <source>Sektor(en) neu ~einlesen</source>
        <extracomment>The main window's push buttons.</extracomment>
        <translation>Read sector(s) ~again</translation>
    </message>
    <message>
        <source>Sektor(en) ~abspeichern</source>
        <translation>~Write sector(s)</translation>
    </message>
    <message>
        <source>Datenträger</source>
        <extracomment>The position line: "Disk 1: 63".</extracomment>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Datenträger können nicht geöffnet werden!</source>
        <extracomment>The box listing the disks given on the command line that could not be opened.</extracomment>
        <translation>Disks could not be opened!</translation>
    </message>
    <message>
        <source>... und %zu weitere</source>
        <translation>... and %zu more</translation>
    </message>
    <!-- Search: menu items 131-133, dialog 600, the progress window 700, messages 13-21 -->
    <message>
        <source>~Suchen...&#9;Ctrl+F</source>
        <translation>~Find...&#9;Ctrl+F</translation>
    </message>
    <message>
        <source>~Weitersuchen&#9;Ctrl+G</source>
        <translation>Find ~again&#9;Ctrl+G</translation>
    </message>
    <message>
        <source>~Rückwärts weitersuchen&#9;Ctrl+Shift+G</source>
        <translation>Find again ~backwards&#9;Ctrl+Shift+G</translation>
    </message>
    <message>
        <source>Suchen</source>
        <extracomment>Dialog 600's title.</extracomment>
        <translation>Find</translation>
    </message>
    <message>
        <source>~Suchbegriff</source>
        <translation>~Search for</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>~Text</source>
        <translation>Plain ~text</translation>
    </message>
    <message>
        <source>Text (~UTF-16)</source>
        <translation>~UTF-16 text</translation>
    </message>
    <message>
        <source>~Hex (z. B. EB ?? 90)</source>
        <translation>~Hex (e.g. EB ?? 90)</translation>
    </message>
    <message>
        <source>~Groß-/Kleinschreibung beachten</source>
        <translation>~Match case</translation>
    </message>
    <message>
        <source>Richtung</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>~Vorwärts</source>
        <translation>~Forward</translation>
    </message>
    <message>
        <source>~Rückwärts</source>
        <translation>~Backward</translation>
    </message>
    <message>
        <source>Bereich</source>
        <extracomment>Dialog 600: the drive or its whole disk.</extracomment>
        <translation>Where</translation>
    </message>
    <message>
        <source>~Laufwerk</source>
        <translation>~Drive</translation>
    </message>
    <message>
        <source>ganzer ~Datenträger</source>
        <translation>whole d~isk</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>ab aktuellem Se~ktor</source>
        <translation>from current s~ector</translation>
    </message>
    <message>
        <source>vom A~nfang/Ende</source>
        <translation>from the st~art/end</translation>
    </message>
    <message>
        <source>Fortschritt</source>
        <extracomment>The progress window's title.</extracomment>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Suche läuft</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>Sektor %llu von %llu</source>
        <translation>Sector %llu of %llu</translation>
    </message>
    <message>
        <source>Restzeit unbekannt</source>
        <translation>Time left unknown</translation>
    </message>
    <message>
        <source>Restzeit %u:%02u:%02u</source>
        <translation>Time left %u:%02u:%02u</translation>
    </message>
    <message>
        <source>Restzeit %u:%02u</source>
        <translation>Time left %u:%02u</translation>
    </message>
    <message>
        <source>Suchbegriff nicht gefunden.</source>
        <translation>Search term not found.</translation>
    </message>
    <message>
        <source>Suchbegriff nicht gefunden; %u Sektoren waren nicht lesbar.</source>
        <translation>Search term not found; %u sectors could not be read.</translation>
    </message>
    <message>
        <source>DOS-Fehler %u beim Durchsuchen; die Suche ist abgebrochen.</source>
        <translation>DOS error %u while searching; the search has stopped.</translation>
    </message>
    <message>
        <source>Bitte einen Suchbegriff eingeben!</source>
        <translation>Please enter a search term!</translation>
    </message>
    <message>
        <source>Hex-Suchbegriff: jedes Byte braucht zwei Ziffern!</source>
        <translation>Hex search term: every byte needs two digits!</translation>
    </message>
    <message>
        <source>Hex-Suchbegriff: nur Hex-Ziffern, Leerzeichen und ?? erlaubt!</source>
        <translation>Hex search term: only hex digits, spaces and ?? are allowed!</translation>
    </message>
    <message>
        <source>Hex-Suchbegriff: mindestens ein Byte muß feststehen!</source>
        <translation>Hex search term: at least one byte must be given!</translation>
    </message>
    <message>
        <source>Suchbegriff: ein Zeichen fehlt in Codepage 437!</source>
        <translation>Search term: a character is not in code page 437!</translation>
    </message>
    <message>
        <source>Suchbegriff: ungültiger Text!</source>
        <translation>Search term: invalid text!</translation>
    </message>
    <message>
        <source>Revision</source>
        <extracomment>The GPT view: the header's revision; the same word in English.</extracomment>
        <translation>Revision</translation>
    </message>
    <!-- The menu "~Bereich": saving, loading and comparing sectors -->
    <message>
        <source>~Bereich</source>
        <translation>~Range</translation>
    </message>
    <message>
        <source>Sektoren ~sichern...</source>
        <translation>~Save sectors...</translation>
    </message>
    <message>
        <source>Sektoren ~laden...</source>
        <translation>~Load sectors...</translation>
    </message>
    <message>
        <source>~Vergleichen...</source>
        <translation>~Compare...</translation>
    </message>
    <message>
        <source>Nächster ~Unterschied</source>
        <translation>Next ~difference</translation>
    </message>
    <message>
        <source>Sektoren sichern</source>
        <translation>Save Sectors</translation>
    </message>
    <message>
        <source>Sektoren laden</source>
        <translation>Load Sectors</translation>
    </message>
    <message>
        <source>Vergleichen</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>~Laufwerk/Datenträger</source>
        <translation>~Drive/disk</translation>
    </message>
    <message>
        <source>~Erster Sektor</source>
        <translation>~First sector</translation>
    </message>
    <message>
        <source>A~nzahl Sektoren</source>
        <translation>~Number of sectors</translation>
    </message>
    <message>
        <source>bis ~zum Ende</source>
        <translation>to the ~end</translation>
    </message>
    <message>
        <source>~Datei</source>
        <translation>F~ile</translation>
    </message>
    <message>
        <source>mit Da~tei</source>
        <translation>against a fi~le</translation>
    </message>
    <message>
        <source>mit ~Gerät</source>
        <translation>against a dri~ve/disk</translation>
    </message>
    <message>
        <source>Unterschiede</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>~Lesen</source>
        <translation>~Read</translation>
    </message>
    <message>
        <source>~Schließen</source>
        <translation>~Close</translation>
    </message>
    <message>
        <source>Der Bereich reicht über das Ende des Laufwerks/Datenträgers hinaus!</source>
        <translation>The range runs past the end of the drive or disk!</translation>
    </message>
    <message>
        <source>Bitte einen Dateinamen eingeben!</source>
        <translation>Please enter a file name!</translation>
    </message>
    <message>
        <source>Die Datei %s ist nicht nutzbar (Fehler %s)!</source>
        <translation>The file %s cannot be used (error %s)!</translation>
    </message>
    <message>
        <source>Die Datei %s besteht nicht aus ganzen Sektoren!</source>
        <translation>The file %s does not hold whole sectors!</translation>
    </message>
    <message>
        <source>Die Datei %s ist leer!</source>
        <translation>The file %s is empty!</translation>
    </message>
    <message>
        <source>Die Datei %s ist größer als der Platz ab dem ersten Sektor!</source>
        <translation>The file %s is larger than the room from the first sector on!</translation>
    </message>
    <message>
        <source>Die Gegenseite ist kürzer als der Bereich!</source>
        <translation>The other side is shorter than the range!</translation>
    </message>
    <message>
        <source>%s Sektoren aus %s auf %s ab Sektor %s schreiben?</source>
        <translation>Write %s sectors of %s to %s from sector %s?</translation>
    </message>
    <message>
        <source>%s Sektoren waren nicht lesbar und sind als Nullen gesichert; %s nennt die fehlenden.</source>
        <translation>%s sectors could not be read and were saved as zeros; %s lists the missing ones.</translation>
    </message>
    <message>
        <source>DOS-Fehler %s beim Lesen; der Vorgang ist abgebrochen.</source>
        <translation>DOS error %s while reading; the run was stopped.</translation>
    </message>
    <message>
        <source>Schreiben abgelehnt: DOS-Fehler %s.</source>
        <translation>Writing refused: DOS error %s.</translation>
    </message>
    <message>
        <source>Laden nach %s Sektoren abgebrochen; das Journal kann sie zurücknehmen.</source>
        <translation>Loading stopped after %s sectors; the journal can undo them.</translation>
    </message>
    <message>
        <source>Keine Unterschiede gefunden.</source>
        <translation>No differences found.</translation>
    </message>
    <message>
        <source>Kein weiterer Unterschied.</source>
        <translation>No further difference.</translation>
    </message>
    <message>
        <source>%s unterschiedliche Bereiche, %s Sektoren</source>
        <translation>%s differing runs, %s sectors</translation>
    </message>
    <message>
        <source>Sektor %s: %s Sektoren</source>
        <translation>Sector %s: %s sectors</translation>
    </message>
    <message>
        <source>Sichern läuft</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>Laden läuft</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Vergleich läuft</source>
        <translation>Comparing</translation>
    </message>
</context>
<context>
    <name>Tarvin</name>
    <!-- Gehe zu and its landmarks, the GPT and extended boot sector views, the data inspector -->
    <message>
        <source>Darstellung als GPT</source>
        <translation>As GPT</translation>
    </message>
    <message>
        <source>Darstellung als Boot Sektor (erweitert)</source>
        <translation>As boot sector (extended)</translation>
    </message>
    <message>
        <source>~Dateninspektor&#9;Ctrl+I</source>
        <translation>~Data inspector&#9;Ctrl+I</translation>
    </message>
    <message>
        <source>~Gehe zu</source>
        <translation>~Go to</translation>
    </message>
    <message>
        <source>GPT-Kopf</source>
        <translation>GPT header</translation>
    </message>
    <message>
        <source>GPT-Tabelle</source>
        <translation>GPT table</translation>
    </message>
    <message>
        <source>GPT-Kopf (Sicherung)</source>
        <translation>GPT header (backup)</translation>
    </message>
    <message>
        <source>GPT-Tabelle (Sicherung)</source>
        <translation>GPT table (backup)</translation>
    </message>
    <message>
        <source>Bootsektor</source>
        <translation>Boot sector</translation>
    </message>
    <message>
        <source>Bootsektor (Sicherung)</source>
        <translation>Boot sector (backup)</translation>
    </message>
    <message>
        <source>Hauptverzeichnis</source>
        <translation>Root directory</translation>
    </message>
    <message>
        <source>MFT-Spiegel</source>
        <translation>MFT mirror</translation>
    </message>
    <message>
        <source>Gruppendeskriptoren</source>
        <translation>Group descriptors</translation>
    </message>
    <message>
        <source>Gruppendeskriptoren (Sicherung)</source>
        <translation>Group descriptors (backup)</translation>
    </message>
    <message>
        <source>Inode-Tabelle</source>
        <translation>Inode table</translation>
    </message>
    <message>
        <source>Superblock (Sicherung)</source>
        <translation>Superblock (backup)</translation>
    </message>
    <message>
        <source>GPT-Kopf:</source>
        <translation>GPT header:</translation>
    </message>
    <message>
        <source>(gültig)</source>
        <translation>(valid)</translation>
    </message>
    <message>
        <source>(ungültig)</source>
        <translation>(invalid)</translation>
    </message>
    <message>
        <source>%u Bytes</source>
        <translation>%u bytes</translation>
    </message>
    <message>
        <source> Der Puffer ist kleiner als ein Sektor.</source>
        <translation> The buffer is smaller than a sector.</translation>
    </message>
    <message>
        <source>(nicht im Puffer)</source>
        <translation>(not in the buffer)</translation>
    </message>
    <message>
        <source> Die Partitionseinträge liegen nicht im Puffer.</source>
        <translation> The partition entries are not in the buffer.</translation>
    </message>
    <message>
        <source> Nr.       Erste LBA      Letzte LBA  Typ</source>
        <translation> No.       First LBA       Last LBA  Type</translation>
    </message>
    <message>
        <source>       Typ-GUID                             Partitions-GUID</source>
        <translation>       Type GUID                            Partition GUID</translation>
    </message>
    <message>
        <source>unbekannt</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Signatur</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Kopfgröße</source>
        <translation>Header size</translation>
    </message>
    <message>
        <source>Kopf-CRC32</source>
        <translation>Header CRC32</translation>
    </message>
    <message>
        <source>LBA dieses Kopfes</source>
        <translation>LBA of this header</translation>
    </message>
    <message>
        <source>LBA des anderen Kopfes</source>
        <translation>LBA of the other header</translation>
    </message>
    <message>
        <source>erste nutzbare LBA</source>
        <translation>First usable LBA</translation>
    </message>
    <message>
        <source>letzte nutzbare LBA</source>
        <translation>Last usable LBA</translation>
    </message>
    <message>
        <source>Datenträger-GUID</source>
        <translation>Disk GUID</translation>
    </message>
    <message>
        <source>LBA der Partitionseinträge</source>
        <translation>LBA of the partition entries</translation>
    </message>
    <message>
        <source>Anzahl Partitionseinträge</source>
        <translation>Number of partition entries</translation>
    </message>
    <message>
        <source>Bytes pro Eintrag</source>
        <translation>Bytes per entry</translation>
    </message>
    <message>
        <source>Einträge-CRC32</source>
        <translation>Entries CRC32</translation>
    </message>
    <message>
        <source>Bootsektor der logischen Partition (erweitert):</source>
        <translation>Boot sector of the logical drive (extended):</translation>
    </message>
    <message>
        <source>Dateisystem</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Betriebssystem ID</source>
        <translation>OEM name</translation>
    </message>
    <message>
        <source>Bytes pro Sektor</source>
        <translation>Bytes per sector</translation>
    </message>
    <message>
        <source>Sektoren pro Cluster</source>
        <translation>Sectors per cluster</translation>
    </message>
    <message>
        <source>reservierte Sektoren</source>
        <translation>Reserved sectors</translation>
    </message>
    <message>
        <source>Anzahl FAT's</source>
        <translation>Number of FATs</translation>
    </message>
    <message>
        <source>maximale Anzahl Einträge im Hauptverzeichnis</source>
        <translation>Maximum root directory entries</translation>
    </message>
    <message>
        <source>Anzahl Sektoren (16 Bit)</source>
        <translation>Sectors (16 bit)</translation>
    </message>
    <message>
        <source>Anzahl Sektoren (32 Bit)</source>
        <translation>Sectors (32 bit)</translation>
    </message>
    <message>
        <source>Media Descriptor</source>
        <translation>Media descriptor</translation>
    </message>
    <message>
        <source>Sektoren pro FAT (16 Bit)</source>
        <translation>Sectors per FAT (16 bit)</translation>
    </message>
    <message>
        <source>Sektoren pro FAT (32 Bit)</source>
        <translation>Sectors per FAT (32 bit)</translation>
    </message>
    <message>
        <source>Sektoren pro Spur</source>
        <translation>Sectors per track</translation>
    </message>
    <message>
        <source>Anzahl Köpfe</source>
        <translation>Number of heads</translation>
    </message>
    <message>
        <source>versteckte Sektoren (32 Bit)</source>
        <translation>Hidden sectors (32 bit)</translation>
    </message>
    <message>
        <source>Cluster des Hauptverzeichnisses</source>
        <translation>Root directory cluster</translation>
    </message>
    <message>
        <source>Sektor der FSInfo</source>
        <translation>FSInfo sector</translation>
    </message>
    <message>
        <source>Sektor der Bootsektor-Sicherung</source>
        <translation>Backup boot sector</translation>
    </message>
    <message>
        <source>Laufwerksnummer</source>
        <translation>Drive number</translation>
    </message>
    <message>
        <source>erweiterte Kennung</source>
        <translation>Extended signature</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Datenträgername</source>
        <translation>Volume label</translation>
    </message>
    <message>
        <source>Dateisystemtyp</source>
        <translation>File system type</translation>
    </message>
    <message>
        <source>Anzahl Cluster</source>
        <translation>Number of clusters</translation>
    </message>
    <message>
        <source>Partitionsoffset (Sektoren)</source>
        <translation>Partition offset (sectors)</translation>
    </message>
    <message>
        <source>Anzahl Sektoren (64 Bit)</source>
        <translation>Sectors (64 bit)</translation>
    </message>
    <message>
        <source>erster Sektor der FAT</source>
        <translation>First sector of the FAT</translation>
    </message>
    <message>
        <source>Sektoren pro FAT</source>
        <translation>Sectors per FAT</translation>
    </message>
    <message>
        <source>erster Sektor des Cluster-Bereichs</source>
        <translation>First sector of the cluster heap</translation>
    </message>
    <message>
        <source>belegt</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>Cluster der MFT</source>
        <translation>MFT cluster</translation>
    </message>
    <message>
        <source>Cluster des MFT-Spiegels</source>
        <translation>MFT mirror cluster</translation>
    </message>
    <message>
        <source>Bytes pro MFT-Eintrag</source>
        <translation>Bytes per MFT record</translation>
    </message>
    <message>
        <source>Bytes pro Indexpuffer</source>
        <translation>Bytes per index buffer</translation>
    </message>
    <message>
        <source>Dateninspektor</source>
        <translation>Data inspector</translation>
    </message>
    <message>
        <source>Die Schreibmarke steht auf keinem Byte.</source>
        <translation>The caret is on no byte.</translation>
    </message>
    <message>
        <source>Byte %u des Puffers:</source>
        <translation>Byte %u of the buffer:</translation>
    </message>
    <message>
        <source>8 Bit mit Vorzeichen</source>
        <translation>8 bit signed</translation>
    </message>
    <message>
        <source>8 Bit ohne Vorzeichen</source>
        <translation>8 bit unsigned</translation>
    </message>
    <message>
        <source>16 Bit (LE) mit Vorzeichen</source>
        <translation>16 bit (LE) signed</translation>
    </message>
    <message>
        <source>16 Bit (LE) ohne Vorzeichen</source>
        <translation>16 bit (LE) unsigned</translation>
    </message>
    <message>
        <source>16 Bit (BE) mit Vorzeichen</source>
        <translation>16 bit (BE) signed</translation>
    </message>
    <message>
        <source>16 Bit (BE) ohne Vorzeichen</source>
        <translation>16 bit (BE) unsigned</translation>
    </message>
    <message>
        <source>32 Bit (LE) mit Vorzeichen</source>
        <translation>32 bit (LE) signed</translation>
    </message>
    <message>
        <source>32 Bit (LE) ohne Vorzeichen</source>
        <translation>32 bit (LE) unsigned</translation>
    </message>
    <message>
        <source>32 Bit (BE) mit Vorzeichen</source>
        <translation>32 bit (BE) signed</translation>
    </message>
    <message>
        <source>32 Bit (BE) ohne Vorzeichen</source>
        <translation>32 bit (BE) unsigned</translation>
    </message>
    <message>
        <source>64 Bit (LE) mit Vorzeichen</source>
        <translation>64 bit (LE) signed</translation>
    </message>
    <message>
        <source>64 Bit (LE) ohne Vorzeichen</source>
        <translation>64 bit (LE) unsigned</translation>
    </message>
    <message>
        <source>64 Bit (BE) mit Vorzeichen</source>
        <translation>64 bit (BE) signed</translation>
    </message>
    <message>
        <source>64 Bit (BE) ohne Vorzeichen</source>
        <translation>64 bit (BE) unsigned</translation>
    </message>
    <message>
        <source>DOS-Datum</source>
        <translation>DOS date</translation>
    </message>
    <message>
        <source>DOS-Zeit</source>
        <translation>DOS time</translation>
    </message>
    <message>
        <source>Unix-Zeit (32 Bit)</source>
        <translation>Unix time (32 bit)</translation>
    </message>
    <message>
        <source>CHS (gepackt)</source>
        <translation>CHS (packed)</translation>
    </message>
    <!-- The data inspector's values; the file dialog 800 and "in:" on the position line -->
    <message>
        <source>%02u.%02u.%04u</source>
        <extracomment>A date: day, month, year in this order.</extracomment>
        <translation>%02u/%02u/%04u</translation>
    </message>
    <message>
        <source>Zyl. %u, Kopf %u, Sektor %u</source>
        <translation>Cyl. %u, head %u, sector %u</translation>
    </message>
    <message>
        <source>~Datei...</source>
        <translation>~File...</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Dateien:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>Sektorbereiche (erster Sektor, Anzahl):</source>
        <translation>Runs of sectors (first sector, count):</translation>
    </message>
    <message>
        <source>~Öffnen</source>
        <translation>~Open</translation>
    </message>
    <message>
        <source>(gelöscht)</source>
        <translation>(deleted)</translation>
    </message>
    <message>
        <source>Dateisystem wird gelesen</source>
        <translation>Reading the file system</translation>
    </message>
    <message>
        <source>Unbekanntes Dateisystem: hier sind keine Dateien zu finden.</source>
        <translation>Unknown file system: no files to be found here.</translation>
    </message>
    <message>
        <source>Das Laufwerk kann nicht gelesen werden.</source>
        <translation>The drive cannot be read.</translation>
    </message>
    <message>
        <source>in: %s (Byte %s)</source>
        <translation>in: %s (byte %s)</translation>
    </message>
</context>
<context>
    <name>pmwin</name>
    <!-- The window system's own texts -->
    <message>
        <source>Fehler</source>
        <extracomment>A message box's default caption.</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <extracomment>A message box's Cancel button.</extracomment>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
