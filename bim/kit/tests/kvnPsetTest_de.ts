<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Reference</source>
        <translation>Kennung</translation>
    </message>
    <message>
        <source>IsExternal</source>
        <translation>Außenbauteil</translation>
    </message>
    <message>
        <source>FireRating</source>
        <translation>Feuerwiderstandsklasse</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
</context>
</TS>
