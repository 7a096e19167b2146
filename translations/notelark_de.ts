<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountForm</name>
    <message>
        <source>Cloud account</source>
        <translation>Synchronisationskonto</translation>
    </message>
    <message>
        <source>&quot;iCloud storage&quot; here means the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</source>
        <translation>Synchronisiert wird über den synchronisierten Ordner oder den Server dieses Kontos: Jeder Rechner, der mit demselben Konto angemeldet ist, zeigt dieselben Notizen.</translation>
    </message>
    <message>
        <source>Synced &amp;folder</source>
        <translation>Synchronisierter &amp;Ordner</translation>
    </message>
    <message>
        <source>Se&amp;rver</source>
        <translation>Se&amp;rver</translation>
    </message>
    <message>
        <source>A folder your sync tool keeps in step</source>
        <translation>Ein Ordner, den Ihr Synchronisationsprogramm abgleicht</translation>
    </message>
    <message>
        <source>C&amp;hoose…</source>
        <translation>Wä&amp;hlen…</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Adresse</translation>
    </message>
    <message>
        <source>redis://host:6379/0</source>
        <translation>redis://host:6379/0</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Pass&amp;wort</translation>
    </message>
    <message>
        <source>Optional: encrypts everything that leaves this computer</source>
        <translation>Optional: verschlüsselt alles, was diesen Rechner verlässt</translation>
    </message>
    <message>
        <source>Sign &amp;Out</source>
        <translation>A&amp;bmelden</translation>
    </message>
    <message>
        <source>Sign &amp;In</source>
        <translation>A&amp;nmelden</translation>
    </message>
    <message>
        <source>Not signed in: iCloud storage is not available.</source>
        <translation>Nicht angemeldet: Die Synchronisation zwischen Rechnern ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Signed in with the synced folder %1</source>
        <translation>Angemeldet mit dem synchronisierten Ordner %1</translation>
    </message>
    <message>
        <source>Signed in with the server %1</source>
        <translation>Angemeldet mit dem Server %1</translation>
    </message>
    <message>
        <source> (end-to-end encrypted)</source>
        <translation> (Ende-zu-Ende-verschlüsselt)</translation>
    </message>
    <message>
        <source>No sync reported yet.</source>
        <translation>Noch keine Synchronisation gemeldet.</translation>
    </message>
    <message>
        <source>Notelark cannot write to the folder &quot;%1&quot;. Choose a folder that exists and that you can write to.</source>
        <translation>Notelark kann nicht in den Ordner „%1“ schreiben. Wählen Sie einen vorhandenen Ordner, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</source>
        <translation>„%1“ ist keine Serveradresse, die Notelark verwenden kann. Schreiben Sie sie als redis://Rechner:Port/Datenbank, zum Beispiel redis://notes.example.org:6379/0.</translation>
    </message>
    <message>
        <source>The account could not be saved in %1 (see the Console).</source>
        <translation>Das Konto konnte nicht in %1 gespeichert werden (siehe Konsole).</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Angemeldet.</translation>
    </message>
    <message>
        <source>Signed in. Choose iCloud storage above to keep your notes there.</source>
        <translation>Angemeldet. Wählen Sie oben „Notizen zwischen Rechnern synchronisieren“, um Ihre Notizen im Synchronisationskonto zu führen.</translation>
    </message>
    <message>
        <source>The account file %1 could not be removed.</source>
        <translation>Die Kontodatei %1 konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Signed out. Your notes on this computer stay where they are.</source>
        <translation>Abgemeldet. Ihre Notizen auf diesem Rechner bleiben, wo sie sind.</translation>
    </message>
    <message>
        <source>Pass&amp;phrase</source>
        <translation>Pa&amp;ssphrase</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>The note could not be deleted</source>
        <translation>Die Notiz konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>%1 could not be deleted: %2</source>
        <translation>%1 konnte nicht gelöscht werden: %2</translation>
    </message>
    <message>
        <source>Notes storage</source>
        <translation>Speicherort der Notizen</translation>
    </message>
    <message>
        <source>No active iCloud account detected. Notes storage has defaulted to local storage. If you sign into iCloud, then this app should switch to iCloud storage</source>
        <translation>Es ist kein Synchronisationskonto eingerichtet. Die Notizen bleiben vorerst auf diesem Rechner. Sobald Sie sich bei einem Synchronisationskonto anmelden (siehe Einstellungen), synchronisiert Notelark sie.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>It looks like this is the first run for this app. Do you want to store the content of your notes locally so that they&apos;re only accessible on this Mac, or use iCloud so that they&apos;re accessible on any Mac?
You won&apos;t see this alert again but you&apos;ll find this preference in this app&apos;s Preferences.</source>
        <translation>Notelark läuft zum ersten Mal. Möchten Sie Ihre Notizen nur auf diesem Rechner behalten oder über ein Synchronisationskonto zwischen Rechnern abgleichen, sodass Ihre anderen Rechner sie ebenfalls zeigen?
Sie werden nicht erneut gefragt; Sie können dies in den Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Use iCloud</source>
        <translation>Zwischen Rechnern &amp;synchronisieren</translation>
    </message>
    <message>
        <source>This Mac only</source>
        <translation>Nur auf &amp;diesem Rechner</translation>
    </message>
    <message>
        <source>The note could not be exported</source>
        <translation>Die Notiz konnte nicht exportiert werden</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source> %1 notes could not be copied (see the Console).</source>
        <translation> %1 Notizen konnten nicht kopiert werden (siehe Konsole).</translation>
    </message>
    <message>
        <source>You must be switched to iCloud Storage (see Preferences) and logged into an iCloud account to use this feature</source>
        <translation>Um Notizen zu kopieren, wählen Sie in den Einstellungen „Notizen zwischen Rechnern synchronisieren“ und melden Sie sich bei einem Synchronisationskonto an.</translation>
    </message>
    <message>
        <source>Migration</source>
        <translation>Notizen kopieren</translation>
    </message>
    <message>
        <source>%1 notes copied from local storage to iCloud storage</source>
        <translation>%1 Notizen von diesem Rechner in das Synchronisationskonto kopiert</translation>
    </message>
    <message>
        <source>%1 notes copied from iCloud storage to local storage.</source>
        <translation>%1 Notizen aus dem Synchronisationskonto auf diesen Rechner kopiert.</translation>
    </message>
    <message>
        <source> Switch to local storage to see them (see Preferences)</source>
        <translation> Wählen Sie in den Einstellungen „Notizen nur auf diesem Rechner“, um sie zu sehen</translation>
    </message>
    <message>
        <source>Move this note to the Trash?</source>
        <translation>Diese Notiz in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>You can put it back from the Trash into the note folder; it opens again at the next start.</source>
        <translation>Sie können sie aus dem Papierkorb in den Notizordner zurücklegen; sie öffnet sich dann beim nächsten Start wieder.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den &amp;Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>&amp;Nicht mehr fragen</translation>
    </message>
</context>
<context>
    <name>ApplicationMenu</name>
    <message>
        <source>&amp;New Note</source>
        <translation>&amp;Neue Notiz</translation>
    </message>
    <message>
        <source>&amp;Close Note</source>
        <translation>Notiz &amp;schließen</translation>
    </message>
    <message>
        <source>&amp;Font…</source>
        <translation>Schrift&amp;art…</translation>
    </message>
    <message>
        <source>&amp;Text Colour…</source>
        <translation>Schrift&amp;farbe…</translation>
    </message>
    <message>
        <source>&amp;Keep Above Others</source>
        <translation>&amp;Immer im Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren…</translation>
    </message>
    <message>
        <source>Note &amp;Manager…</source>
        <translation>Notiz&amp;verwaltung…</translation>
    </message>
    <message>
        <source>&amp;Search…</source>
        <translation>S&amp;uchen…</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>Einstellun&amp;gen…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>&amp;Konsole anzeigen</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>Notizen ins Synchronisationskonto &amp;hochladen</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>Notizen aus dem Synchronisationskonto &amp;laden</translation>
    </message>
    <message>
        <source>Start at Lo&amp;gin</source>
        <translation>Bei der Anmeldung s&amp;tarten</translation>
    </message>
    <message>
        <source>Notes cannot be saved</source>
        <translation>Notizen können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Your text is kept in the open notes (marked red) and saved as soon as the disk allows: %1</source>
        <translation>Ihr Text bleibt in den offenen Notizen (rot markiert) und wird gespeichert, sobald der Datenträger es zulässt: %1</translation>
    </message>
    <message>
        <source>Notes are saved again</source>
        <translation>Notizen werden wieder gespeichert</translation>
    </message>
    <message>
        <source>Every note is saved.</source>
        <translation>Alle Notizen sind gespeichert.</translation>
    </message>
    <message>
        <source>C&amp;olour</source>
        <translation>Fa&amp;rbe</translation>
    </message>
    <message>
        <source>Show &amp;All Notes</source>
        <translation>&amp;Alle Notizen zeigen</translation>
    </message>
    <message>
        <source>C&amp;hecklist</source>
        <translation>&amp;Checkliste</translation>
    </message>
    <message>
        <source>&amp;Delete Note…</source>
        <translation>Notiz &amp;löschen…</translation>
    </message>
    <message>
        <source>&amp;Hide All Notes</source>
        <translation>Alle Notizen &amp;ausblenden</translation>
    </message>
    <message>
        <source>Keep &amp;Below Others</source>
        <translation>Immer im &amp;Hintergrund</translation>
    </message>
    <message>
        <source>Show on All &amp;Workspaces</source>
        <translation>Auf allen Arbeitsflächen &amp;zeigen</translation>
    </message>
    <message>
        <source>S&amp;how All Notes</source>
        <translation>Alle Notizen &amp;einblenden</translation>
    </message>
    <message>
        <source>Hide &amp;All Notes</source>
        <translation>&amp;Alle Notizen ausblenden</translation>
    </message>
    <message>
        <source>Notelark: click to show every note</source>
        <translation>Notelark: Klicken zeigt alle Notizen</translation>
    </message>
    <message>
        <source>Notelark: click to hide every note</source>
        <translation>Notelark: Klicken blendet alle Notizen aus</translation>
    </message>
</context>
<context>
    <name>ColourPalette</name>
    <message>
        <source>Blue</source>
        <translation>&amp;Blau</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>Bra&amp;un</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>&amp;Grau</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Gr&amp;ün</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>&amp;Orange</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>&amp;Rosa</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>&amp;Violett</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Ro&amp;t</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Ge&amp;lb</translation>
    </message>
    <message>
        <source>White</source>
        <translation>&amp;Weiß</translation>
    </message>
</context>
<context>
    <name>ConsoleWindow</name>
    <message>
        <source>Console</source>
        <translation>Konsole</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Enter: next, Shift+Enter: previous, Esc: close</source>
        <translation>Eingabe: weiter, Umschalt+Eingabe: zurück, Esc: schließen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>FileDialogFolderChooser</name>
    <message>
        <source>Synced Folder</source>
        <translation>Synchronisierter Ordner</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>Import from Other Apps</source>
        <translation>Aus anderen Apps importieren</translation>
    </message>
    <message>
        <source>Notes of these apps are on this computer. Each note is imported once; the other apps&apos; files are left as they are.</source>
        <translation>Notizen dieser Apps liegen auf diesem Rechner. Jede Notiz wird einmal importiert; die Dateien der anderen Apps bleiben unverändert.</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>No other app&apos;s notes were found.</source>
        <translation>Es wurden keine Notizen anderer Apps gefunden.</translation>
    </message>
    <message>
        <source>Nothing was ticked.</source>
        <translation>Nichts wurde angekreuzt.</translation>
    </message>
</context>
<context>
    <name>NoteExport</name>
    <message>
        <source>Export Note</source>
        <translation>Notiz exportieren</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
</context>
<context>
    <name>NoteManager</name>
    <message>
        <source>Note Manager</source>
        <translation>Notizverwaltung</translation>
    </message>
    <message>
        <source>Note deleted</source>
        <translation>Notiz gelöscht</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Put the note back (Ctrl+Z)</source>
        <translation>Die Notiz zurücklegen (Strg+Z)</translation>
    </message>
</context>
<context>
    <name>NoteSearchManager</name>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Umgebung</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Where notes are stored</source>
        <translation>Wo Notizen gespeichert werden</translation>
    </message>
    <message>
        <source>&amp;Local storage (this computer only)</source>
        <translation>Notizen nur auf &amp;diesem Rechner</translation>
    </message>
    <message>
        <source>iCloud &amp;storage (the account below)</source>
        <translation>Notizen zwischen Rechnern s&amp;ynchronisieren (Konto unten)</translation>
    </message>
    <message>
        <source>Notes without the focus</source>
        <translation>Notizen ohne Fokus</translation>
    </message>
    <message>
        <source>See-&amp;through</source>
        <translation>D&amp;urchsichtig</translation>
    </message>
    <message>
        <source>How opaque a note is while another window has the focus</source>
        <translation>Wie deckend eine Notiz ist, während ein anderes Fenster den Fokus hat</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Deckend</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Weiteres</translation>
    </message>
    <message>
        <source>Start at lo&amp;gin</source>
        <translation>Bei der Anmeldung s&amp;tarten</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>Notizen dieses Rechners ins Synchronisationskonto &amp;kopieren</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>Notizen des Synchronisationskontos auf diesen Rechner ko&amp;pieren</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>Konsole an&amp;zeigen</translation>
    </message>
    <message>
        <source>On the desktop</source>
        <translation>Auf dem Schreibtisch</translation>
    </message>
    <message>
        <source>Show notes in the task&amp;bar</source>
        <translation>Notizen in der Task&amp;leiste zeigen</translation>
    </message>
    <message>
        <source>Show &amp;new notes on all workspaces</source>
        <translation>Neue Notizen auf &amp;allen Arbeitsflächen zeigen</translation>
    </message>
    <message>
        <source>As&amp;k before Delete Note… moves a note to the Trash</source>
        <translation>Vor dem Verschieben in den Papierkorb &amp;fragen</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Show for&amp;matting</source>
        <translation>For&amp;matierung anzeigen</translation>
    </message>
    <message>
        <source>Checkboxes, lists, links, bold, italic and headings drawn as such; off shows the plain characters</source>
        <translation>Kästchen, Listen, Links, Fett, Kursiv und Überschriften werden als solche gezeigt; aus zeigt die reinen Zeichen</translation>
    </message>
    <message>
        <source>Check spelling as you t&amp;ype</source>
        <translation>Re&amp;chtschreibung beim Tippen prüfen</translation>
    </message>
    <message>
        <source>Other apps and backups</source>
        <translation>Andere Apps und Sicherungen</translation>
    </message>
    <message>
        <source>No backup yet</source>
        <translation>Noch keine Sicherung</translation>
    </message>
    <message>
        <source>Import from Other &amp;Apps…</source>
        <translation>Aus anderen Apps &amp;importieren…</translation>
    </message>
    <message>
        <source>R&amp;estore…</source>
        <translation>Wi&amp;ederherstellen…</translation>
    </message>
    <message>
        <source>Spelling is off: %1.</source>
        <translation>Rechtschreibprüfung aus: %1.</translation>
    </message>
    <message>
        <source>1 note</source>
        <translation>1 Notiz</translation>
    </message>
    <message>
        <source>%1 notes</source>
        <translation>%1 Notizen</translation>
    </message>
    <message>
        <source>Latest backup: %1, %2</source>
        <translation>Letzte Sicherung: %1, %2</translation>
    </message>
</context>
<context>
    <name>RestoreDialog</name>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Choose a backup. Its notes are added; a note whose name is taken comes back as an extra note, and no note is overwritten.</source>
        <translation>Wählen Sie eine Sicherung. Ihre Notizen werden hinzugefügt; eine Notiz, deren Name vergeben ist, kommt als zusätzliche Notiz zurück, und keine Notiz wird überschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n note(s)</source>
        <translation>
            <numerusform>%1: %n Notiz</numerusform>
            <numerusform>%1: %n Notizen</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no backup yet.</source>
        <translation>Es gibt noch keine Sicherung.</translation>
    </message>
    <message>
        <source>That backup can no longer be read.</source>
        <translation>Diese Sicherung kann nicht mehr gelesen werden.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
</context>
<context>
    <name>Stickie</name>
    <message>
        <source>New Note</source>
        <translation>Neue Notiz</translation>
    </message>
    <message>
        <source>Close note</source>
        <translation>Notiz schließen</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
</context>
<context>
    <name>StickieDataManager</name>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Could not delete the note: %1</source>
        <translation>Die Notiz konnte nicht gelöscht werden: %1</translation>
    </message>
    <message>
        <source>Note deleted</source>
        <translation>Notiz gelöscht</translation>
    </message>
    <message>
        <source>Could not put the note back; it is still in the Trash</source>
        <translation>Die Notiz konnte nicht zurückgelegt werden; sie liegt weiter im Papierkorb</translation>
    </message>
</context>
<context>
    <name>StickieWindow</name>
    <message>
        <source>Not saved: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>StickieWindowController</name>
    <message>
        <source>No text</source>
        <translation>Kein Text</translation>
    </message>
</context>
<context>
    <name>SyncStatusWatch</name>
    <message>
        <source>Last sync failed at %1: %2</source>
        <translation>Letzte Synchronisation fehlgeschlagen um %1: %2</translation>
    </message>
    <message>
        <source>Last synced at %1</source>
        <translation>Zuletzt synchronisiert um %1</translation>
    </message>
    <message>
        <source>Note %1 could not be synced: %2</source>
        <translation>Notiz %1 konnte nicht synchronisiert werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 (and %n other notes)</source>
        <translation>
            <numerusform>%1 (und %n weitere Notiz)</numerusform>
            <numerusform>%1 (und %n weitere Notizen)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WritingAids</name>
    <message>
        <source>Open Link</source>
        <translation>Link ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link &amp;kopieren</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Zum Wörterbuch &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
</context>
</TS>
