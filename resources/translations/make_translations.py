#!/usr/bin/env python3
"""Writes the five translation texts of the quiz window from the one table below.

Each text is in JUCE's LocalisedStrings format: a "language:" line, a "countries:" line, then one
"key" = "value" line per row, with an empty line between groups. The keys are the exact English
texts the editor passes to translate(), so every text holds the same keys in the same order.

    de.txt          UTF-8, CR LF line ends
    es.txt, fr.txt  UTF-8, LF
    ja.txt, ko.txt  UTF-16 little-endian with the byte-order mark FF FE, LF

Audio terms follow what engineers who speak the language read on their own gear: German and
French studios keep several English terms (Attack, Release, Dither, Master), Japanese and Korean
ones write them in katakana / hangul.

Usage: python3 make_translations.py   (writes next to this script)
Standard library only; the output is byte-for-byte reproducible.
"""

import os

# (file name, language name, country codes, encoding with its byte-order mark, line end)
LANGUAGES = [
    ('de.txt', 'German', 'de be at li lu ch', 'utf-8', '\r\n'),
    ('es.txt', 'Spanish', 'es mx co pe ar cl ve ec gt cu pr pa', 'utf-8', '\n'),
    ('fr.txt', 'French', 'fr be mc ch lu', 'utf-8', '\n'),
    ('ja.txt', 'Japanese', 'jp', 'utf-16-le', '\n'),
    ('ko.txt', 'Korean', 'kr', 'utf-16-le', '\n'),
]

# One list per group; each row: key, then the values in the order of LANGUAGES.
GROUPS = [
    # Quiz tab buttons.
    [
        ('Solo', 'Solo', 'Solo', 'Solo', 'ソロ', '솔로'),
        ('Next', 'Weiter', 'Siguiente', 'Suivant', '次へ', '다음'),
    ],
    # Dither switch and harmonic order / channel parity.
    [
        ('On', 'Ein', 'Encendido', 'Activé', 'オン', '켜짐'),
        ('Off', 'Aus', 'Apagado', 'Désactivé', 'オフ', '꺼짐'),
        ('On, Off', 'Ein, Aus', 'Encendido, Apagado', 'Activé, Désactivé', 'オン、オフ', '켜짐, 꺼짐'),
        ('Odd', 'Ungerade', 'Impar', 'Impair', '奇数', '홀수'),
        ('Even', 'Gerade', 'Par', 'Pair', '偶数', '짝수'),
        ('Odd, Even', 'Ungerade, Gerade', 'Impar, Par', 'Impair, Pair', '奇数、偶数', '홀수, 짝수'),
    ],
    # Tab names.
    [
        ('Quiz', 'Quiz', 'Prueba', 'Quiz', 'クイズ', '퀴즈'),
        ('Channels', 'Kanäle', 'Canales', 'Canaux', 'チャンネル', '채널'),
        ('Effects', 'Effekte', 'Efectos', 'Effets', 'エフェクト', '이펙트'),
    ],
    # Select buttons of the channel and effect tabs.
    [
        ('Select All', 'Alle auswählen', 'Seleccionar todos', 'Tout sélectionner', 'すべて選択', '모두 선택'),
        ('Select None', 'Keine auswählen', 'Deseleccionar todos', 'Tout désélectionner', '選択解除', '선택 해제'),
        ('Select Odd', 'Ungerade auswählen', 'Seleccionar impares', 'Sélectionner impairs', '奇数を選択', '홀수 선택'),
        ('Select Even', 'Gerade auswählen', 'Seleccionar pares', 'Sélectionner pairs', '偶数を選択', '짝수 선택'),
    ],
    # Exercise and option names.
    [
        ('Delay Time', 'Verzögerungszeit', 'Tiempo de retardo', 'Temps de retard', 'ディレイタイム', '딜레이 타임'),
        ('Gain (dB)', 'Gain (dB)', 'Ganancia (dB)', 'Gain (dB)', 'ゲイン (dB)', '게인 (dB)'),
        ('Core Properties', 'Grundeigenschaften', 'Propiedades básicas', 'Propriétés de base', '基本特性', '기본 특성'),
        ('Distortion', 'Verzerrung', 'Distorsión', 'Distorsion', 'ディストーション', '디스토션'),
        ('Compression Ratio', 'Kompressionsverhältnis', 'Relación de compresión', 'Taux de compression', '圧縮比', '압축비'),
        ('Bit Depth', 'Bittiefe', 'Profundidad de bits', 'Résolution en bits', 'ビット深度', '비트 심도'),
        ('Dither', 'Dither', 'Dither', 'Dither', 'ディザー', '디더'),
        ('Frequency', 'Frequenz', 'Frecuencia', 'Fréquence', '周波数', '주파수'),
        ('Type', 'Typ', 'Tipo', 'Type', 'タイプ', '타입'),
        ('Threshold', 'Threshold', 'Umbral', 'Seuil', 'スレッショルド', '스레숄드'),
        ('Attack', 'Attack', 'Ataque', 'Attaque', 'アタック', '어택'),
        ('Release', 'Release', 'Relajación', 'Relâchement', 'リリース', '릴리스'),
        ('Peak', 'Glocke', 'Pico', 'Cloche', 'ピーキング', '피킹'),
        ('Bandpass', 'Bandpass', 'Pasabanda', 'Passe-bande', 'バンドパス', '밴드패스'),
    ],
    # Header labels, score labels' first texts, the master channel and the two long exercise names.
    [
        ('This Channel:', 'Dieser Kanal:', 'Este canal:', 'Ce canal:', 'このチャンネル：', '이 채널:'),
        ('Slaves:', 'Slaves:', 'Esclavos:', 'Esclaves:', 'スレーブ：', '슬레이브:'),
        ('Challenge Me To Hear:', 'Hörübung:', 'Ejercicio de escucha:', "Exercice d'écoute:", '聴き取り課題：', '청음 과제:'),
        ('Difficulty:', 'Schwierigkeit:', 'Dificultad:', 'Difficulté:', '難易度：', '난이도:'),
        # The editor overwrites these labels at once with untranslated counts; kept English so
        # they never switch language in front of the user.
        ('Attempts: 0', 'Attempts: 0', 'Attempts: 0', 'Attempts: 0', 'Attempts: 0', 'Attempts: 0'),
        ('Correct: 0', 'Correct: 0', 'Correct: 0', 'Correct: 0', 'Correct: 0', 'Correct: 0'),
        ('Score: 0%', 'Score: 0%', 'Score: 0%', 'Score: 0%', 'Score: 0%', 'Score: 0%'),
        ('Master', 'Master', 'Maestro', 'Maître', 'マスター', '마스터'),
        ('Which channel is being targeted', 'Welcher Kanal betroffen ist', 'Qué canal está afectado',
         'Quel canal est visé', 'どのチャンネルが対象か', '어느 채널이 대상인가'),
        ('Which effect is being used', 'Welcher Effekt verwendet wird', 'Qué efecto se está usando',
         'Quel effet est employé', 'どのエフェクトが使われているか', '어떤 이펙트가 사용되었는가'),
    ],
    # Further texts the window looks up: the random choices of the order and dither menus, menu
    # and tab titles, and the player drawer.
    [
        ('Even, Odd', 'Gerade, Ungerade', 'Par, Impar', 'Pair, Impair', '偶数、奇数', '짝수, 홀수'),
        ('Off, On', 'Aus, Ein', 'Apagado, Encendido', 'Désactivé, Activé', 'オフ、オン', '꺼짐, 켜짐'),
        ('Order', 'Ordnung', 'Orden', 'Ordre', '次数', '차수'),
        ('Ratio', 'Ratio', 'Relación', 'Ratio', 'レシオ', '레이쇼'),
        ('Feedback', 'Rückkopplung', 'Realimentación', 'Larsen', 'フィードバック', '피드백'),
        ('Delay', 'Delay', 'Retardo', 'Délai', 'ディレイ', '딜레이'),
        ('Auto Advance', 'Automatisch weiter', 'Avance automático', 'Avance automatique', '自動で次へ', '자동 진행'),
        ('Open an Audio File...', 'Audiodatei öffnen...', 'Abrir un archivo de audio...',
         'Ouvrir un fichier audio...', 'オーディオファイルを開く...', '오디오 파일 열기...'),
        ('No File Selected', 'Keine Datei gewählt', 'Ningún archivo seleccionado', 'Aucun fichier choisi',
         'ファイル未選択', '선택된 파일 없음'),
        ('No Info to Display', 'Keine Angaben', 'Sin información', 'Aucune information',
         '表示する情報なし', '표시할 정보 없음'),
    ],
]


def check_table():
    keys = [row[0] for group in GROUPS for row in group]
    assert len(keys) == len(set(keys)), 'duplicate key'

    for group in GROUPS:
        for row in group:
            assert len(row) == 1 + len(LANGUAGES), row
            for text in row:
                # The loader has no escape for these, and an empty value means "untranslated".
                assert text and text == text.strip(), row
                assert not any(c in text for c in '"\\\r\n\t'), row

            # The program turns each UTF-16 code unit into one character, so those texts stay
            # within the Basic Multilingual Plane (no surrogate pairs).
            for column, language in enumerate(LANGUAGES):
                if language[3] == 'utf-16-le':
                    assert all(ord(c) < 0x10000 for c in row[1 + column]), row


def text_for(column):
    _, language, countries, _, eol = LANGUAGES[column]
    lines = ['language: ' + language, 'countries: ' + countries]

    for index, group in enumerate(GROUPS):
        if index > 0:
            lines.append('')
        lines += ['"%s" = "%s"' % (row[0], row[1 + column]) for row in group]

    return eol.join(lines) + eol


def encoded(column):
    encoding = LANGUAGES[column][3]
    bom = b'\xff\xfe' if encoding == 'utf-16-le' else b''
    return bom + text_for(column).encode(encoding)


def main():
    check_table()
    here = os.path.dirname(os.path.abspath(__file__))

    for column, (file_name, *_rest) in enumerate(LANGUAGES):
        with open(os.path.join(here, file_name), 'wb') as f:
            f.write(encoded(column))


if __name__ == '__main__':
    main()
