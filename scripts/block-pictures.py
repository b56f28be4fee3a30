#!/usr/bin/env python3
"""Writes the logic editor's block pictures (creator/data/icon) and help pages
(creator/data/info). Every picture is 50 wide, the wire anchor of outputs,
and tall enough for the block's port circles (one each 10 units)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
icons = os.path.join(here, '..', 'creator', 'data', 'icon')
infos = os.path.join(here, '..', 'creator', 'data', 'info')

# type: (inputs, outputs, group, label lines, German help text)
BLOCKS = {
    'AND': (4, 1, 'gate', ['&'], 'UND-Gatter: der Ausgang ist 1, wenn alle verbundenen Eingänge 1 sind.'),
    'NAND': (4, 1, 'gate', ['&', 'NOT'], 'Nicht-UND: der Ausgang ist 0, wenn alle verbundenen Eingänge 1 sind.'),
    'OR': (4, 1, 'gate', ['≥1'], 'ODER-Gatter: der Ausgang ist 1, sobald ein Eingang 1 ist.'),
    'NOR': (4, 1, 'gate', ['≥1', 'NOT'], 'Nicht-ODER: der Ausgang ist 1, wenn kein Eingang 1 ist.'),
    'XOR': (2, 1, 'gate', ['=1'], 'Exklusiv-ODER: der Ausgang ist 1, wenn genau ein Eingang 1 ist.'),
    'INV': (1, 1, 'gate', ['1', 'NOT'], 'Inverter: der Ausgang ist das Gegenteil des Eingangs.'),
    'BOOL': (4, 1, 'gate', ['BOOL'], 'Boolesches Schaltwerk: eine frei einstellbare Wahrheitstabelle.'),
    'IN': (0, 1, 'io', ['IN'], 'Virtueller Eingang: wird in der Simulation per Klick geschaltet.'),
    'OUT': (1, 0, 'io', ['OUT'], 'Virtueller Ausgang: zeigt den Wert seines Eingangs an.'),
    'NUM': (0, 1, 'analog', ['NUM'], 'Festwert: gibt einen eingestellten Wert aus.'),
    'IRCP': (1, 1, 'net', ['IRCP'], 'Sprungmarke: überträgt einen Wert unter einem Namen zu anderen IRCP-Bausteinen.'),
    'IMPULS': (1, 1, 'time', ['IMP'], 'Impulsgenerator: gibt bei einer steigenden Flanke einen kurzen Impuls aus.'),
    'TAKT': (0, 1, 'time', ['TAKT'], 'Taktgenerator: wechselt seinen Ausgang jede Sekunde.'),
    'TIMER': (2, 1, 'time', ['TIMER'], 'Zeitgeber: hält den Ausgang für die eingestellte Zeit auf 1.'),
    'COUNT': (2, 1, 'time', ['CNT'], 'Zähler: zählt steigende Flanken bis zum eingestellten Wert.'),
    'DELAY': (1, 1, 'time', ['DELAY'], 'Ein-/Ausschaltverzögerung: gibt den Eingang verzögert weiter.'),
    'WEEKTIMER': (0, 1, 'time', ['WEEK'], 'Wochenzeitschalter: schaltet an gewählten Tagen zu festen Uhrzeiten.'),
    'WEBTIMER': (0, 1, 'time', ['WEB'], 'Web-Zeitschalter: wird über die Weboberfläche der Kalvo-MCU eingestellt.'),
    'BUS-FREQ-II': (2, 2, 'bus', ['FREQ', 'II'], 'Bus-Modul Impuls/Frequenz mit zwei Kanälen.'),
    'BUS-IN-II': (0, 2, 'bus', ['IN', 'II'], 'Bus-Modul mit zwei Eingängen.'),
    'BUS-IN-IV': (0, 4, 'bus', ['IN', 'IV'], 'Bus-Modul mit vier Relais-Eingängen.'),
    'BUS-IN-VIII': (0, 8, 'bus', ['IN', 'VIII'], 'Bus-Modul mit acht Eingängen.'),
    'BUS-OUT-II': (2, 0, 'bus', ['OUT', 'II'], 'Bus-Modul mit zwei Ausgängen.'),
    'BUS-OUT-IV': (4, 0, 'bus', ['OUT', 'IV'], 'Bus-Modul mit vier Relais-Ausgängen.'),
    'BUS-OUT-VIII': (8, 0, 'bus', ['OUT', 'VIII'], 'Bus-Modul mit acht Ausgängen.'),
    'BUS-PWM-II': (2, 0, 'bus', ['PWM', 'II'], 'Bus-Modul LED-Dimmer mit zwei Kanälen.'),
    'BUS-TEMP-II': (0, 2, 'bus', ['TEMP', 'II'], 'Bus-Modul A/D und Temperatur mit zwei Kanälen.'),
    'BUS-TEMP-IV': (0, 4, 'bus', ['TEMP', 'IV'], 'Bus-Modul A/D und Temperatur mit vier Kanälen.'),
    'BUS-MULTI-VIII': (8, 8, 'bus', ['MULTI', 'VIII'], 'Bus-Modul Multi UP mit acht Ein- und Ausgängen.'),
    'BUS-MULTI-XXII': (22, 22, 'bus', ['MULTI', 'XXII'], 'Bus-Modul Multi 644 mit 22 Ein- und Ausgängen.'),
    'GPIO': (21, 21, 'bus', ['GPIO'], 'Die GPIO-Kanäle der Kalvo-MCU (21 Kanäle).'),
    'ASWITCH': (4, 1, 'analog', ['ASW'], 'Festwerte schaltbar: gibt den Festwert des aktiven Eingangs aus.'),
    'CALC': (2, 1, 'analog', ['CALC'], 'Berechnung: verknüpft zwei Werte mit der eingestellten Rechenart.'),
    'RELAY': (3, 1, 'analog', ['REL'], 'Analog-Umschalter: gibt je nach Steuereingang einen der beiden Werte aus.'),
    'SCHWELLE': (1, 1, 'analog', ['>|'], 'Schwelle: der Ausgang ist 1, wenn der Wert die Schwelle überschreitet.'),
    'BEREICH': (1, 1, 'analog', ['[ ]'], 'Bereich: der Ausgang ist 1, solange der Wert im Bereich liegt.'),
    'VALUE': (3, 1, 'analog', ['VAL'], 'Einstellbarer Festwert: speichert einen Wert, der gesetzt werden kann.'),
    'FF': (2, 1, 'mem', ['RS'], 'RS-FlipFlop: Setzen und Rücksetzen über zwei Eingänge.'),
    'BI': (1, 1, 'mem', ['T'], 'Bistabile Kippstufe: jede steigende Flanke wechselt den Ausgang.'),
    'FRITZ': (0, 1, 'net', ['FRITZ'], 'Fritzbox: meldet eingehende Anrufe der gewählten Nummern.'),
    'MAIL': (5, 0, 'net', ['MAIL'], 'E-Mail-Versand: sendet bei einer steigenden Flanke eine E-Mail.'),
    'IMAP': (0, 1, 'net', ['IMAP'], 'E-Mail-Empfang: meldet passende eingehende E-Mails.'),
    'HMRPC': (3, 2, 'net', ['HM'], 'HomeMatic: Verbindung zu einer HomeMatic-Zentrale.'),
    'ROLLO': (5, 2, 'misc', ['ROLLO'], 'Rollo: steuert einen Rollladen auf und ab.'),
    'SOUND': (1, 1, 'misc', ['SND'], 'Sound Player: spielt bei einer steigenden Flanke eine Datei ab.'),
    'TXT': (0, 0, 'misc', ['TXT'], 'Textbaustein: ein freier Text im Schaltplan ohne Funktion.'),
    'LCD': (13, 0, 'misc', ['LCD'], 'Anzeige: zeigt Werte auf einem LC-Display.'),
    'LOGGER': (8, 0, 'log', ['LOG'], 'Universal Logger: schreibt die Werte seiner Eingänge in eine CSV-Datei.'),
}

COLORS = {
    'gate': '#1565C0', 'io': '#2E7D32', 'time': '#6A1B9A', 'bus': '#8D6E00', 'analog': '#00838F',
    'mem': '#AD1457', 'net': '#4E342E', 'misc': '#455A64', 'log': '#37474F', 'none': '#303030',
}


def esc(t):
    return t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def picture(height, color, lines, lamp=None, button=False):
    size = 12 if max(len(l) for l in lines) <= 4 else 9
    top = height / 2 - (len(lines) - 1) * (size + 2) / 2 + size / 3
    text = ''.join(
        f'<text x="25" y="{top + i * (size + 2):.1f}" font-family="Liberation Sans, Arial, sans-serif" '
        f'font-size="{size}" font-weight="bold" fill="#FFFFFF" text-anchor="middle">{esc(l)}</text>'
        for i, l in enumerate(lines))
    extra = ''
    if lamp is not None:
        fill = '#FFEB3B' if lamp else '#212121'
        extra = f'<circle cx="25" cy="{height - 7}" r="4" fill="{fill}" stroke="#FFFFFF" stroke-width="1"/>'
    shape = 'rx="10"' if button else 'rx="3"'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="50" height="{height}" viewBox="0 0 50 {height}">'
            f'<rect x="3" y="1" width="44" height="{height - 2}" {shape} fill="{color}" stroke="#E0E0E0" '
            f'stroke-width="1.5"/>{text}{extra}</svg>\n')


def main():
    os.makedirs(icons, exist_ok=True)
    os.makedirs(infos, exist_ok=True)
    for name, (ins, outs, group, lines, help_text) in BLOCKS.items():
        height = max(30, 10 * max(ins, outs) + 10)
        color = COLORS[group]
        if name in ('IN', 'OUT'):
            height = 40
            variants = {'': False, '_1': True}
            if name == 'IN':
                variants.update({'_10': False, '_10_1': True})
            for suffix, lit in variants.items():
                with open(os.path.join(icons, name + suffix + '.svg'), 'w') as f:
                    f.write(picture(height, color, lines, lamp=lit, button=suffix.startswith('_10')))
        else:
            with open(os.path.join(icons, name + '.svg'), 'w') as f:
                f.write(picture(height, color, lines))
        with open(os.path.join(infos, name + '.html'), 'w', encoding='utf-8') as f:
            f.write(f'<h3>{esc(name)}</h3>\n<p>{esc(help_text)}</p>\n')
    with open(os.path.join(icons, 'EMPTY.svg'), 'w') as f:
        f.write(picture(30, COLORS['none'], ['?']))
    with open(os.path.join(icons, 'MAKRO.svg'), 'w') as f:
        f.write(picture(30, '#5D4037', ['MAKRO']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
