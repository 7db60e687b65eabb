<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Batch</name>
    <message>
        <source>Invalid filename:</source>
        <translation>Ungültiger Dateiname:</translation>
    </message>
    <message>
        <source>File with the same name already exists:</source>
        <translation>Eine Datei mit diesem Namen gibt es schon:</translation>
    </message>
    <message>
        <source>Filename too long, %1 chars (max. %2):</source>
        <translation>Dateiname zu lang, %1 Zeichen (max. %2):</translation>
    </message>
    <message>
        <source>Filename too long, %1 bytes (max. %2):</source>
        <translation>Dateiname zu lang, %1 Bytes (max. %2):</translation>
    </message>
    <message numerus="yes">
        <source>No errors. %n filenames changed.</source>
        <translation>
            <numerusform>Keine Fehler. %n Dateiname geändert.</numerusform>
            <numerusform>Keine Fehler. %n Dateinamen geändert.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file has its old name again.</source>
        <translation>1 Datei hat wieder ihren alten Namen.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have their old names again.</source>
        <translation>
            <numerusform>%n Datei hat wieder ihren alten Namen.</numerusform>
            <numerusform>%n Dateien haben wieder ihre alten Namen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file was found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>1 Datei wurde unter keinem ihrer beiden Namen gefunden; der Durchgang bleibt gespeichert, damit ein Rückgängigmachen es noch einmal versuchen kann.</translation>
    </message>
    <message numerus="yes">
        <source>%n files were found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>
            <numerusform>%n Datei wurde unter keinem ihrer beiden Namen gefunden; der Durchgang bleibt gespeichert, damit ein Rückgängigmachen es noch einmal versuchen kann.</numerusform>
            <numerusform>%n Dateien wurden unter keinem ihrer beiden Namen gefunden; der Durchgang bleibt gespeichert, damit ein Rückgängigmachen es noch einmal versuchen kann.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %n files renamed.</source>
        <translation>
            <numerusform>Abgebrochen: %1 von %n Datei umbenannt.</numerusform>
            <numerusform>Abgebrochen: %1 von %n Dateien umbenannt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The number at the start can be read in more than one way, the name is left as it is:</source>
        <translation>Die Nummer am Anfang lässt sich auf mehr als eine Weise lesen, der Name bleibt, wie er ist:</translation>
    </message>
    <message>
        <source>The shot &quot;%1&quot; keeps its names, as &quot;%2&quot; could not be renamed:</source>
        <translation>Die Aufnahme „%1“ behält ihre Namen, da „%2“ nicht umbenannt werden konnte:</translation>
    </message>
    <message>
        <source>Changed since the folder was read, left as it is:</source>
        <translation>Seit dem Einlesen des Ordners geändert, bleibt wie sie ist:</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>it cannot be read</source>
        <translation>es nicht gelesen werden kann</translation>
    </message>
    <message>
        <source>its beginning is damaged</source>
        <translation>sein Anfang beschädigt ist</translation>
    </message>
    <message>
        <source>it is cut short in its list of files</source>
        <translation>er in seiner Liste der Dateien abbricht</translation>
    </message>
    <message>
        <source>it is cut short before the end of its list of files</source>
        <translation>er vor dem Ende seiner Liste der Dateien abbricht</translation>
    </message>
    <message>
        <source>its list of files does not match its checksum</source>
        <translation>seine Liste der Dateien nicht zu seiner Prüfsumme passt</translation>
    </message>
    <message>
        <source>Changed since the batch, left as it is:</source>
        <translation>Seit dem Durchgang geändert, bleibt wie sie ist:</translation>
    </message>
    <message>
        <source>Not found under its new name, left as it is:</source>
        <translation>Unter ihrem neuen Namen nicht gefunden, bleibt wie sie ist:</translation>
    </message>
    <message>
        <source>it is too big to be read</source>
        <translation>es zu groß zum Lesen ist</translation>
    </message>
    <message>
        <source>Nothing was renamed: the batch&apos;s journal could not be written, so the batch could not have been taken back (%1)</source>
        <translation>Nichts wurde umbenannt: Das Protokoll des Durchgangs konnte nicht geschrieben werden, daher hätte der Durchgang nicht rückgängig gemacht werden können (%1)</translation>
    </message>
    <message>
        <source>An empty file the batch may have made is left as it is: &quot;%1&quot;</source>
        <translation>Eine leere Datei, die der Durchgang angelegt haben könnte, bleibt wie sie ist: „%1“</translation>
    </message>
    <message>
        <source>The folder %1 is gone or is another folder now: nothing was taken back.</source>
        <translation>Den Ordner %1 gibt es nicht mehr, oder er ist jetzt ein anderer Ordner: Nichts wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>A batch on this folder is running in another program: it can be undone once it has ended.</source>
        <translation>Ein Durchgang in diesem Ordner läuft in einem anderen Programm: Er kann rückgängig gemacht werden, sobald er beendet ist.</translation>
    </message>
    <message>
        <source>There is no batch to undo in this folder.</source>
        <translation>In diesem Ordner gibt es keinen Durchgang, der rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>The batch&apos;s journal could not be written to its end: until it is undone, the batch counts as interrupted.</source>
        <translation>Das Protokoll des Durchgangs konnte nicht bis zum Ende geschrieben werden: Bis er rückgängig gemacht ist, gilt der Durchgang als unterbrochen.</translation>
    </message>
    <message>
        <source>Nothing was renamed: another batch or undo is running on this folder. Try again when it has ended.</source>
        <translation>Nichts wurde umbenannt: In diesem Ordner läuft gerade ein anderer Durchgang oder ein Rückgängigmachen. Versuchen Sie es erneut, wenn es beendet ist.</translation>
    </message>
    <message>
        <source>The journal of a batch on this folder is damaged (%1): only the files it still lists in full were looked for.</source>
        <translation>Das Protokoll eines Durchgangs in diesem Ordner ist beschädigt (%1): Nur nach den Dateien, die es noch vollständig aufführt, wurde gesucht.</translation>
    </message>
    <message>
        <source>Nothing was renamed: files of the folder were replaced or changed after it was read. Read it again and try once more.</source>
        <translation>Nichts wurde umbenannt: Dateien des Ordners wurden nach dem Einlesen ersetzt oder geändert. Lesen Sie ihn erneut ein und versuchen Sie es noch einmal.</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>This directory cannot be read.</source>
        <translation>Dieser Ordner kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>No file with type %1 in this directory.</source>
        <translation>Keine Datei vom Typ %1 in diesem Ordner.</translation>
    </message>
    <message numerus="yes">
        <source>%n files( with type %1)</source>
        <translation>
            <numerusform>%n Datei (vom Typ %1)</numerusform>
            <numerusform>%n Dateien (vom Typ %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n cannot be renamed</source>
        <translation>
            <numerusform>, %n kann nicht umbenannt werden</numerusform>
            <numerusform>, %n können nicht umbenannt werden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 shot, %1</source>
        <translation>1 Aufnahme, %1</translation>
    </message>
    <message numerus="yes">
        <source>%n shots, %1</source>
        <translation>
            <numerusform>%n Aufnahme, %1</numerusform>
            <numerusform>%n Aufnahmen, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillomate::SettingsStore</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Die Daten für „%1“ konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für „%1“</translation>
    </message>
    <message>
        <source>Failed to create key %1</source>
        <translation>Der Schlüssel %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Die Daten für „%1“ konnten nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The options were not saved: %1 could not be written in time</source>
        <translation>Die Einstellungen wurden nicht gespeichert: %1 konnte nicht rechtzeitig geschrieben werden</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::ErrorListWindow</name>
    <message>
        <source>Leading numbers could not be added to the following files:</source>
        <translation>Den folgenden Dateien konnten keine führenden Nummern hinzugefügt werden:</translation>
    </message>
    <message>
        <source>Error list</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>No Error.
</source>
        <translation>Kein Fehler.
</translation>
    </message>
    <message>
        <source>Additional Tasks...</source>
        <translation>Weitere Aufgaben...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Allow Edit</source>
        <translation>Bearbeiten erlauben</translation>
    </message>
    <message>
        <source>Save To File...</source>
        <translation>In Datei speichern...</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Fehler beim Schreiben</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::FolderTreeModel</name>
    <message>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>Local Disk</source>
        <translation>Lokaler Datenträger</translation>
    </message>
    <message>
        <source>Removable Disk</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <source>CD Drive</source>
        <translation>CD-Laufwerk</translation>
    </message>
    <message>
        <source>Network Drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::MainWindow</name>
    <message>
        <source>These files of the last batch could not be given their old names again:</source>
        <translation>Diese Dateien des letzten Durchgangs konnten ihre alten Namen nicht zurückbekommen:</translation>
    </message>
    <message>
        <source>These files of the interrupted batch could not be given their old names again:</source>
        <translation>Diese Dateien des unterbrochenen Durchgangs konnten ihre alten Namen nicht zurückbekommen:</translation>
    </message>
    <message>
        <source>Folder path</source>
        <translation>Ordnerpfad</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Extension:</source>
        <translation>Erweiterung:</translation>
    </message>
    <message>
        <source>Mask:</source>
        <translation>Maske:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Reihenfolge:</translation>
    </message>
    <message>
        <source>Start by:</source>
        <translation>Beginnen bei:</translation>
    </message>
    <message>
        <source>Example:</source>
        <translation>Beispiel:</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>Alphabetisch</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>Alphabetical, numbers by value</source>
        <translation>Alphabetisch, Zahlen nach Wert</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Erweiterung</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>&amp;Show Directory Listing</source>
        <translation>Ordnerinhalt &amp;zeigen</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Invert order</source>
        <translation>Reihenfolge umkehren</translation>
    </message>
    <message>
        <source>Beep when ready</source>
        <translation>Signalton, wenn fertig</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Files and their new names</source>
        <translation>Dateien und ihre neuen Namen</translation>
    </message>
    <message>
        <source>&amp;Add Leading Numbers</source>
        <translation>Führende Nummern &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove Leading Numbers...</source>
        <translation>Führende Nummern &amp;entfernen...</translation>
    </message>
    <message>
        <source>Open Error List</source>
        <translation>Fehlerliste öffnen</translation>
    </message>
    <message>
        <source>Undo Last Batch</source>
        <translation>Letzten Durchgang rückgängig machen</translation>
    </message>
    <message>
        <source>Undo Last Batch (%1)</source>
        <translation>Letzten Durchgang rückgängig machen (%1)</translation>
    </message>
    <message>
        <source>Error setting path: &quot;%1&quot;</source>
        <translation>Fehler beim Setzen des Pfads: „%1“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist</source>
        <translation>Den Ordner „%1“ gibt es nicht</translation>
    </message>
    <message>
        <source>Quillomate %1 - Leading numbers for your files</source>
        <translation>Quillomate %1 - Führende Nummern für Ihre Dateien</translation>
    </message>
    <message>
        <source>English version</source>
        <translation>Deutsche Version</translation>
    </message>
    <message>
        <source>Contact: see the README of the program</source>
        <translation>Kontakt: siehe die README des Programms</translation>
    </message>
    <message>
        <source>Homepage: see the README of the program</source>
        <translation>Webseite: siehe die README des Programms</translation>
    </message>
    <message>
        <source>Any constructive feedback is welcome!</source>
        <translation>Konstruktive Rückmeldungen sind willkommen!</translation>
    </message>
    <message>
        <source>WARNING: If two or more files have the same modified date and time, they will be sorted (among others) alphabetically (of course, to the position they belong to). Windows Explorer acts in this case so that the files with the same date will be sorted by creation date.</source>
        <translation>WARNUNG: Haben zwei oder mehr Dateien dasselbe Änderungsdatum und dieselbe Uhrzeit, werden sie (unter den anderen) alphabetisch sortiert (natürlich an die Stelle, an die sie gehören). Der Windows-Explorer sortiert Dateien mit demselben Datum in diesem Fall nach dem Erstellungsdatum.</translation>
    </message>
    <message>
        <source>Right-click the About-button for showing the error list.</source>
        <translation>Ein Rechtsklick auf den Über-Knopf zeigt die Fehlerliste.</translation>
    </message>
    <message>
        <source>Adding the leading numbers to file names...</source>
        <translation>Führende Nummern werden den Dateinamen hinzugefügt...</translation>
    </message>
    <message>
        <source>The leading numbers added to all selected files SUCCESSFULLY!</source>
        <translation>Die führenden Nummern wurden allen ausgewählten Dateien ERFOLGREICH hinzugefügt!</translation>
    </message>
    <message>
        <source>The last batch had been interrupted; it was taken back: %1</source>
        <translation>Der letzte Durchgang war unterbrochen worden; er wurde rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>The last batch was undone: %1</source>
        <translation>Der letzte Durchgang wurde rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>A batch on &quot;%1&quot; is running in another program: it is left alone.</source>
        <translation>Ein Durchgang in „%1“ läuft in einem anderen Programm: Er bleibt unberührt.</translation>
    </message>
    <message>
        <source>The journal %1/%2 of an interrupted batch was not used, because %3.</source>
        <translation>Das Protokoll %1/%2 eines unterbrochenen Durchgangs wurde nicht verwendet, weil %3.</translation>
    </message>
    <message>
        <source>Quillomate was stopped while it renamed the files of &quot;%1&quot;: %2 of %3 files had been renamed.<byte value="xd"/><byte value="xd"/>Take these renames back? (No keeps them.)</source>
        <translation>Quillomate wurde angehalten, während es die Dateien von „%1“ umbenannte: %2 von %3 Dateien waren umbenannt.<byte value="xd"/><byte value="xd"/>Diese Umbenennungen rückgängig machen? (Nein behält sie.)</translation>
    </message>
    <message>
        <source>The interrupted batch was taken back: %1</source>
        <translation>Der unterbrochene Durchgang wurde rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>Reading the folder...</source>
        <translation>Der Ordner wird gelesen...</translation>
    </message>
    <message>
        <source>Reading when the photos were taken...</source>
        <translation>Die Aufnahmezeiten der Fotos werden gelesen...</translation>
    </message>
    <message>
        <source>Reading the dates of the files...</source>
        <translation>Die Daten der Dateien werden gelesen...</translation>
    </message>
    <message>
        <source>The folder was not read: click it in the tree to read it.</source>
        <translation>Der Ordner wurde nicht gelesen: Klicken Sie ihn im Baum an, um ihn zu lesen.</translation>
    </message>
    <message>
        <source>Invalid characters in the mask ( \ / : * ? &quot; &lt; &gt; | )</source>
        <translation>Ungültige Zeichen in der Maske ( \ / : * ? &quot; &lt; &gt; | )</translation>
    </message>
    <message>
        <source>Sorting by date...</source>
        <translation>Nach Datum sortieren...</translation>
    </message>
    <message>
        <source>This shouldn&apos;t happen. This, that the value of OrderPop.ItemIndex is not equal to 0 or 1. Report to the author.</source>
        <translation>Das sollte nicht passieren: Der Wert von OrderPop.ItemIndex ist weder 0 noch 1. Bitte dem Autor melden.</translation>
    </message>
    <message>
        <source>Welcome to use Quillomate %1 first time!</source>
        <translation>Willkommen bei Ihrem ersten Start von Quillomate %1!</translation>
    </message>
    <message>
        <source>Replace existing numbers</source>
        <translation>Vorhandene Nummern ersetzen</translation>
    </message>
    <message>
        <source>Sorting the names by their numbers...</source>
        <translation>Die Namen werden nach ihren Nummern sortiert...</translation>
    </message>
    <message>
        <source>Photos and videos</source>
        <translation>Fotos und Videos</translation>
    </message>
    <message>
        <source>Own order</source>
        <translation>Eigene Reihenfolge</translation>
    </message>
    <message>
        <source>&amp;Keep each shot&apos;s files together</source>
        <translation>Dateien jeder Aufnahme z&amp;usammenhalten</translation>
    </message>
    <message>
        <source>Keep each shot&apos;s files together</source>
        <translation>Dateien jeder Aufnahme zusammenhalten</translation>
    </message>
    <message>
        <source>The folder changed after it was read: the batch was planned again from the files as they are now.</source>
        <translation>Der Ordner hat sich nach dem Einlesen geändert: Der Durchgang wurde anhand der Dateien, wie sie jetzt sind, neu geplant.</translation>
    </message>
    <message>
        <source>The last move of rows was taken back; the Undo button undoes the last batch.</source>
        <translation>Die letzte Verschiebung von Zeilen wurde zurückgenommen; die Schaltfläche „Rückgängig“ macht den letzten Durchgang rückgängig.</translation>
    </message>
    <message>
        <source>Alt+Up, Alt+Down or dragging moves the selected rows; Ctrl+Z takes a move back.</source>
        <translation>Alt+Auf, Alt+Ab oder Ziehen verschiebt die ausgewählten Zeilen; Strg+Z nimmt eine Verschiebung zurück.</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::PlanModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>The folder cannot be opened.</source>
        <translation>Der Ordner kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Nothing of the name would be left.</source>
        <translation>Vom Namen bliebe nichts übrig.</translation>
    </message>
    <message>
        <source>The new name cannot be used here (it would hide the file, or leave the folder).</source>
        <translation>Der neue Name ist hier nicht möglich (er würde die Datei verstecken oder aus dem Ordner bringen).</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 bytes).</source>
        <translation>Der neue Name ist länger, als dieser Ordner erlaubt (%1 Bytes).</translation>
    </message>
    <message>
        <source>A file with the new name already exists.</source>
        <translation>Eine Datei mit dem neuen Namen gibt es schon.</translation>
    </message>
    <message>
        <source>A folder with the new name already exists.</source>
        <translation>Einen Ordner mit dem neuen Namen gibt es schon.</translation>
    </message>
    <message>
        <source>The folder&apos;s names cannot be changed (no permission).</source>
        <translation>Die Namen in diesem Ordner können nicht geändert werden (keine Berechtigung).</translation>
    </message>
    <message>
        <source>The file is listed twice; an earlier row renames it first.</source>
        <translation>Die Datei ist zweimal aufgeführt; eine frühere Zeile benennt sie zuerst um.</translation>
    </message>
    <message>
        <source>Where the number at the start ends cannot be told from the digits after it: the name is left as it is.</source>
        <translation>Wo die Nummer am Anfang endet, ist an den Ziffern danach nicht zu erkennen: der Name bleibt, wie er ist.</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 characters).</source>
        <translation>Der neue Name ist länger, als dieser Ordner erlaubt (%1 Zeichen).</translation>
    </message>
    <message>
        <source>File %L1 of %L2 of the shot &quot;%3&quot;</source>
        <translation>Datei %L1 von %L2 der Aufnahme „%3“</translation>
    </message>
    <message>
        <source>Another file of its shot cannot be renamed: the shot keeps its names.</source>
        <translation>Eine andere Datei dieser Aufnahme kann nicht umbenannt werden: Die Aufnahme behält ihre Namen.</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::ProgressStrip</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop after the file being renamed (Escape)</source>
        <translation>Nach der Datei anhalten, die gerade umbenannt wird (Esc)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 files</source>
        <translation>
            <numerusform>%1 von %2 Datei</numerusform>
            <numerusform>%1 von %2 Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the files...</source>
        <translation>Die Dateien werden geprüft...</translation>
    </message>
    <message>
        <source>, %1 a second</source>
        <translation>, %1 pro Sekunde</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, noch etwa %1</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::Prompts</name>
    <message>
        <source>Out of memory: the folder is too big for the memory this program may use</source>
        <translation>Nicht genug Speicher: Der Ordner ist zu groß für den Speicher, den dieses Programm nutzen darf</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::RemoveDialog</name>
    <message>
        <source>Remove Leading Numbers...</source>
        <translation>Führende Nummern entfernen...</translation>
    </message>
    <message>
        <source>How long is the leading number used in the files in the directory (including underscore and other additional characters)? In other words: How many leading characters do you want to remove from the filenames?</source>
        <translation>Wie lang ist die führende Nummer der Dateien in diesem Ordner (einschließlich Unterstrich und anderer zusätzlicher Zeichen)? Mit anderen Worten: Wie viele Zeichen am Anfang wollen Sie aus den Dateinamen entfernen?</translation>
    </message>
    <message>
        <source>Leading characters to remove</source>
        <translation>Zu entfernende Zeichen am Anfang</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>NOTE! Giving too big number removes part of your file names at the same time.</source>
        <translation>ACHTUNG! Eine zu große Zahl entfernt gleichzeitig einen Teil Ihrer Dateinamen.</translation>
    </message>
    <message>
        <source>Remove Now!</source>
        <translation>Jetzt entfernen!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Only numbers of the mask %1</source>
        <translation>Nur Nummern der Maske %1</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Beispiel: %1</translation>
    </message>
    <message numerus="yes">
        <source>%Ln cannot be renamed</source>
        <translation>
            <numerusform>%Ln kann nicht umbenannt werden</numerusform>
            <numerusform>%Ln können nicht umbenannt werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln without a number of the mask stay as they are</source>
        <translation>
            <numerusform>%Ln ohne Nummer der Maske bleibt, wie sie ist</numerusform>
            <numerusform>%Ln ohne Nummer der Maske bleiben, wie sie sind</numerusform>
        </translation>
    </message>
    <message>
        <source>Removing Leading Numbers from Filenames...</source>
        <translation>Führende Nummern werden aus den Dateinamen entfernt...</translation>
    </message>
    <message>
        <source>The leading numbers removed from all selected files SUCCESSFULLY!</source>
        <translation>Die führenden Nummern wurden ERFOLGREICH aus allen ausgewählten Dateien entfernt!</translation>
    </message>
</context>
</TS>
