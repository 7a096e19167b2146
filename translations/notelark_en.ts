<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>AccountForm</name>
    <message>
        <source>Cloud account</source>
        <translation>Sync account</translation>
    </message>
    <message>
        <source>"iCloud storage" here means the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</source>
        <translation>Syncing here goes through the synced folder or the server of this account: every computer signed in to the same account shows the same notes.</translation>
    </message>
    <message>
        <source>Synced &amp;folder</source>
        <translation>Synced &amp;folder</translation>
    </message>
    <message>
        <source>Se&amp;rver</source>
        <translation>Se&amp;rver</translation>
    </message>
    <message>
        <source>A folder your sync tool keeps in step</source>
        <translation>A folder your sync tool keeps in step</translation>
    </message>
    <message>
        <source>C&amp;hoose…</source>
        <translation>C&amp;hoose…</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>&amp;Address</translation>
    </message>
    <message>
        <source>redis://host:6379/0</source>
        <translation>redis://host:6379/0</translation>
    </message>
    <message>
        <source>Pass&amp;word</source>
        <translation>Pass&amp;word</translation>
    </message>
    <message>
        <source>Optional: encrypts everything that leaves this computer</source>
        <translation>Optional: encrypts everything that leaves this computer</translation>
    </message>
    <message>
        <source>Sign &amp;Out</source>
        <translation>Sign &amp;Out</translation>
    </message>
    <message>
        <source>Sign &amp;In</source>
        <translation>Sign &amp;In</translation>
    </message>
    <message>
        <source>Not signed in: iCloud storage is not available.</source>
        <translation>Not signed in: syncing across computers is not available.</translation>
    </message>
    <message>
        <source>Signed in with the synced folder %1</source>
        <translation>Signed in with the synced folder %1</translation>
    </message>
    <message>
        <source>Signed in with the server %1</source>
        <translation>Signed in with the server %1</translation>
    </message>
    <message>
        <source> (end-to-end encrypted)</source>
        <translation> (end-to-end encrypted)</translation>
    </message>
    <message>
        <source>No sync reported yet.</source>
        <translation>No sync reported yet.</translation>
    </message>
    <message>
        <source>Notelark cannot write to the folder "%1". Choose a folder that exists and that you can write to.</source>
        <translation>Notelark cannot write to the folder "%1". Choose a folder that exists and that you can write to.</translation>
    </message>
    <message>
        <source>"%1" is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</source>
        <translation>"%1" is not a server address Notelark can use. Write it as redis://host:port/database, for example redis://notes.example.org:6379/0.</translation>
    </message>
    <message>
        <source>The account could not be saved in %1 (see the Console).</source>
        <translation>The account could not be saved in %1 (see the Console).</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Signed in.</translation>
    </message>
    <message>
        <source>Signed in. Choose iCloud storage above to keep your notes there.</source>
        <translation>Signed in. Choose “Sync notes across computers” above to keep your notes in the sync account.</translation>
    </message>
    <message>
        <source>The account file %1 could not be removed.</source>
        <translation>The account file %1 could not be removed.</translation>
    </message>
    <message>
        <source>Signed out. Your notes on this computer stay where they are.</source>
        <translation>Signed out. Your notes on this computer stay where they are.</translation>
    </message>
    <message>
        <source>Pass&amp;phrase</source>
        <translation>Pass&amp;phrase</translation>
    </message>
</context>
<context>
    <name>AppDelegate</name>
    <message>
        <source>the note folder cannot be had</source>
        <translation>the note folder cannot be had</translation>
    </message>
    <message>
        <source>the note has no name that stays inside the note folder</source>
        <translation>the note has no name that stays inside the note folder</translation>
    </message>
    <message>
        <source>the notes are being reloaded</source>
        <translation>the notes are being reloaded</translation>
    </message>
    <message>
        <source>the sync store cannot be reached</source>
        <translation>the sync account cannot be reached</translation>
    </message>
    <message>
        <source>the sync store does not hold it</source>
        <translation>the sync account does not hold it</translation>
    </message>
    <message>
        <source>The note could not be deleted</source>
        <translation>The note could not be deleted</translation>
    </message>
    <message>
        <source>%1 could not be deleted: %2</source>
        <translation>%1 could not be deleted: %2</translation>
    </message>
    <message>
        <source>Notes storage</source>
        <translation>Notes storage</translation>
    </message>
    <message>
        <source>No active iCloud account detected. Notes storage has defaulted to local storage. If you sign into iCloud, then this app should switch to iCloud storage</source>
        <translation>No sync account is set up. Notes are kept on this computer for now. Once you sign in to a sync account (see Preferences), Notelark switches to syncing them.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>It looks like this is the first run for this app. Do you want to store the content of your notes locally so that they're only accessible on this Mac, or use iCloud so that they're accessible on any Mac?
You won't see this alert again but you'll find this preference in this app's Preferences.</source>
        <translation>This is the first time Notelark runs. Do you want to keep your notes on this computer only, or sync them across computers through a sync account so that your other computers show them too?
You won't be asked again; you can change this in Preferences.</translation>
    </message>
    <message>
        <source>Use iCloud</source>
        <translation>&amp;Sync Notes Across Computers</translation>
    </message>
    <message>
        <source>This Mac only</source>
        <translation>&amp;This Computer Only</translation>
    </message>
    <message>
        <source>The note could not be exported</source>
        <translation>The note could not be exported</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 could not be written: %2</translation>
    </message>
    <message>
        <source> %1 notes could not be copied (see the Console).</source>
        <translation> %1 notes could not be copied (see the Console).</translation>
    </message>
    <message>
        <source>You must be switched to iCloud Storage (see Preferences) and logged into an iCloud account to use this feature</source>
        <translation>To copy notes, choose “Sync notes across computers” in Preferences and sign in to a sync account.</translation>
    </message>
    <message>
        <source>Migration</source>
        <translation>Migration</translation>
    </message>
    <message>
        <source>%1 notes copied from local storage to iCloud storage</source>
        <translation>%1 notes copied from this computer to the sync account</translation>
    </message>
    <message>
        <source>%1 notes copied from iCloud storage to local storage.</source>
        <translation>%1 notes copied from the sync account to this computer.</translation>
    </message>
    <message>
        <source> Switch to local storage to see them (see Preferences)</source>
        <translation> Choose “Keep notes on this computer only” in Preferences to see them</translation>
    </message>
</context>
<context>
    <name>ApplicationMenu</name>
    <message>
        <source>&amp;New Note</source>
        <translation>&amp;New Note</translation>
    </message>
    <message>
        <source>&amp;Close Note</source>
        <translation>&amp;Close Note</translation>
    </message>
    <message>
        <source>&amp;Font…</source>
        <translation>&amp;Font…</translation>
    </message>
    <message>
        <source>&amp;Text Colour…</source>
        <translation>&amp;Text Colour…</translation>
    </message>
    <message>
        <source>&amp;Keep Above Others</source>
        <translation>&amp;Keep Above Others</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>Note &amp;Manager…</source>
        <translation>Note &amp;Manager…</translation>
    </message>
    <message>
        <source>&amp;Search…</source>
        <translation>&amp;Search…</translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation>&amp;Preferences…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>Show &amp;Console</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>&amp;Upload Notes to the Sync Account</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>&amp;Download Notes from the Sync Account</translation>
    </message>
    <message>
        <source>Start at Lo&amp;gin</source>
        <translation>Start at Lo&amp;gin</translation>
    </message>
    <message>
        <source>Notes cannot be saved</source>
        <translation>Notes cannot be saved</translation>
    </message>
    <message>
        <source>Your text is kept in the open notes (marked red) and saved as soon as the disk allows: %1</source>
        <translation>Your text is kept in the open notes (marked red) and saved as soon as the disk allows: %1</translation>
    </message>
    <message>
        <source>Notes are saved again</source>
        <translation>Notes are saved again</translation>
    </message>
    <message>
        <source>Every note is saved.</source>
        <translation>Every note is saved.</translation>
    </message>
    <message>
        <source>C&amp;olour</source>
        <translation>C&amp;olour</translation>
    </message>
    <message>
        <source>Show &amp;All Notes</source>
        <translation>Show &amp;All Notes</translation>
    </message>
    <message>
        <source>Notelark: click to bring every note forward</source>
        <translation>Notelark: click to bring every note forward</translation>
    </message>
</context>
<context>
    <name>ColourPalette</name>
    <message>
        <source>Blue</source>
        <translation>&amp;Blue</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>B&amp;rown</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>&amp;Gray</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Gree&amp;n</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>&amp;Orange</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>&amp;Pink</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>P&amp;urple</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Re&amp;d</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>&amp;Yellow</translation>
    </message>
    <message>
        <source>White</source>
        <translation>&amp;White</translation>
    </message>
</context>
<context>
    <name>ConsoleWindow</name>
    <message>
        <source>Console</source>
        <translation>Console</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Enter: next, Shift+Enter: previous, Esc: close</source>
        <translation>Enter: next, Shift+Enter: previous, Esc: close</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Not found</translation>
    </message>
</context>
<context>
    <name>FileDialogFolderChooser</name>
    <message>
        <source>Synced Folder</source>
        <translation>Synced Folder</translation>
    </message>
</context>
<context>
    <name>NoteExport</name>
    <message>
        <source>Export Note</source>
        <translation>Export Note</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>NoteManager</name>
    <message>
        <source>Note Manager</source>
        <translation>Note Manager</translation>
    </message>
</context>
<context>
    <name>NoteSearchManager</name>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Context</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>YES</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Where notes are stored</source>
        <translation>Where notes are stored</translation>
    </message>
    <message>
        <source>&amp;Local storage (this computer only)</source>
        <translation>&amp;Keep notes on this computer only</translation>
    </message>
    <message>
        <source>iCloud &amp;storage (the account below)</source>
        <translation>&amp;Sync notes across computers (the account below)</translation>
    </message>
    <message>
        <source>Notes without the focus</source>
        <translation>Notes without the focus</translation>
    </message>
    <message>
        <source>See-&amp;through</source>
        <translation>See-&amp;through</translation>
    </message>
    <message>
        <source>How opaque a note is while another window has the focus</source>
        <translation>How opaque a note is while another window has the focus</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Opaque</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Start at lo&amp;gin</source>
        <translation>Start at lo&amp;gin</translation>
    </message>
    <message>
        <source>Copy Local Notes to Clo&amp;ud</source>
        <translation>&amp;Upload Notes to the Sync Account</translation>
    </message>
    <message>
        <source>Copy Clou&amp;d Notes to Local</source>
        <translation>&amp;Download Notes from the Sync Account</translation>
    </message>
    <message>
        <source>Show &amp;Console</source>
        <translation>Show &amp;Console</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>Stickie</name>
    <message>
        <source>New Note</source>
        <translation>New Note</translation>
    </message>
    <message>
        <source>Close note</source>
        <translation>Close note</translation>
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
        <translation>Note</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>StickieWindow</name>
    <message>
        <source>Not saved: %1</source>
        <translation>Not saved: %1</translation>
    </message>
</context>
<context>
    <name>StickieWindowController</name>
    <message>
        <source>No text</source>
        <translation>No text</translation>
    </message>
</context>
<context>
    <name>SyncStatusWatch</name>
    <message>
        <source>Last sync failed at %1: %2</source>
        <translation>Last sync failed at %1: %2</translation>
    </message>
    <message>
        <source>Last synced at %1</source>
        <translation>Last synced at %1</translation>
    </message>
</context>
</TS>