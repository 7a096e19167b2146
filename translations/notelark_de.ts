<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="de">
<context>
    <name>AccountForm</name>
    <message>
        <source>Cloud account</source>
        <translation>Synchronisationskonto</translation>
    </message>
    <message>
        <source>"iCloud storage" here means the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</source>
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
        <source>Notelark cannot write to the folder "%1". Choose a folder that exists and that you can write to.</source>
        <translation>Notelark kann nicht in den Ordner „%1“ schreiben. Wählen Sie einen vorhandenen Ordner, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>"%1" is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</source>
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
        <source>the note folder cannot be had</source>
        <translation>der Notizordner ist nicht verfügbar</translation>
    </message>
    <message>
        <source>the note has no name that stays inside the note folder</source>
        <translation>die Notiz hat keinen Namen, der im Notizordner bleibt</translation>
    </message>
    <message>
        <source>the notes are being reloaded</source>
        <translation>die Notizen werden gerade neu geladen</translation>
    </message>
    <message>
        <source>the sync store cannot be reached</source>
        <translation>das Synchronisationskonto ist nicht erreichbar</translation>
    </message>
    <message>
        <source>the sync store does not hold it</source>
        <translation>das Synchronisationskonto enthält sie nicht</translation>
    </message>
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
        <source>It looks like this is the first run for this app. Do you want to store the content of your notes locally so that they're only accessible on this Mac, or use iCloud so that they're accessible on any Mac?
You won't see this alert again but you'll find this preference in this app's Preferences.</source>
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
        <source>Notelark: click to bring every note forward</source>
        <translation>Notelark: Klicken holt alle Notizen nach vorn</translation>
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
</context>
</TS>