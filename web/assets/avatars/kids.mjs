// Kids: friendly creatures and machines.
import { circle, ellipse, holed, line, path, rect, stroke } from "./shapes.mjs";
import { city, clouds, ground, hills, stars } from "./scenery.mjs";

export const KIDS = {
  dinosaure: {
    sky: ["#2a0a1a", "#6a1a2a", "#e0602a", "#ffb050"],
    light: {
      x: 152,
      y: 92,
      glow: 82,
      colour: "#ffa040",
      disc: '<circle cx="152" cy="92" r="18" fill="#ffd070"/>',
    },
    back: [
      '<g fill="#4a2a30" opacity=".7"><ellipse cx="40" cy="98" rx="12" ry="8"/><ellipse cx="50" cy="84" rx="10" ry="7"/><ellipse cx="44" cy="70" rx="8" ry="6"/></g>',
      '<path d="M0 172L28 118H52L84 172Z" fill="#3a1420"/><ellipse cx="40" cy="118" rx="12" ry="3" fill="#ff7a30"/><path d="M34 118L30 132L38 126L42 138L46 120Z" fill="#ff9a40"/>',
      '<path d="M176 200C178 176 182 156 188 140" fill="none" stroke="#2a0e16" stroke-width="4" stroke-linecap="round"/><g fill="#2a0e16"><path d="M188 140C176 132 166 134 158 140C170 138 180 140 188 142Z"/><path d="M188 140C196 128 198 120 196 112C192 124 188 132 186 140Z"/><path d="M188 140C200 136 208 140 212 148C204 142 196 142 188 142Z"/></g>',
      ground("#241018", 184),
    ],
    figure: {
      rim: "#ffc070",
      dark: "#1a0a10",
      centre: [100, 130],
      parts: [
        ellipse(90, 150, 44, 22),
        path("M118 140C130 120 134 90 140 64L152 66C150 92 146 124 132 152Z"),
        ellipse(151, 62, 13, 7.5, -10),
        path("M50 146C30 150 14 160 4 176C20 168 34 164 52 160Z"),
        rect(62, 160, 12, 40, 4),
        rect(80, 164, 12, 36, 4),
        rect(104, 162, 12, 38, 4),
        rect(120, 158, 12, 42, 4),
      ],
    },
  },

  robot: {
    sky: ["#0a1428", "#142a4a", "#1e4a6a", "#3a8a9a"],
    light: {
      x: 152,
      y: 48,
      glow: 66,
      colour: "#7af0ff",
      disc: '<circle cx="152" cy="48" r="12" fill="#d8fcff"/>',
    },
    back: [
      (random) => stars(random, 20, "#bff8ff", 90),
      (random) => city("#0e1c30", 172, random, "#7af0ff", 9),
    ],
    figure: {
      rim: "#bff8ff",
      dark: "#06101c",
      parts: [
        holed(
          "M78 70H122A8 8 0 0 1 130 78V104A8 8 0 0 1 122 112H78A8 8 0 0 1 70 104V78A8 8 0 0 1 78 70ZM80 90a6 6 0 1 0 12 0a6 6 0 1 0 -12 0ZM108 90a6 6 0 1 0 12 0a6 6 0 1 0 -12 0ZM88 101H112V105H88Z",
        ),
        line(100, 70, 100, 56, 3),
        circle(100, 52, 5),
        rect(62, 82, 8, 18, 2),
        rect(130, 82, 8, 18, 2),
        rect(92, 110, 16, 14),
        rect(56, 122, 88, 78, 10),
        stroke("M58 136L38 160L42 184", 9),
        stroke("M142 136L162 160L158 184", 9),
        stroke("M36 192a6 6 0 0 1 12 0", 3),
        stroke("M152 192a6 6 0 0 1 12 0", 3),
      ],
    },
  },

  dragon: {
    sky: ["#0a0a24", "#1e1a4a", "#4a2a6a", "#8a4a7a"],
    light: {
      x: 150,
      y: 48,
      glow: 66,
      colour: "#f0e8ff",
      disc: '<circle cx="150" cy="48" r="18" fill="#fbf6ff"/>',
    },
    back: [
      (random) => stars(random, 26, "#ffffff", 100),
      (random) => hills("#1e1636", 168, 16, random),
      '<g fill="#140e28"><path d="M8 168V128H14V122H18V128H24V122H28V128H34V168Z"/><rect x="14" y="104" width="10" height="24"/><path d="M12 104L19 90L26 104Z"/><rect x="19" y="80" width="1.5" height="10"/></g><path d="M20.5 80h8l-2 3 2 3h-8z" fill="#140e28"/>',
    ],
    figure: {
      rim: "#f4ecff",
      dark: "#0c0818",
      centre: [100, 130],
      parts: [
        path("M80 200C76 170 84 140 100 126C116 140 124 170 120 200Z"),
        path("M96 128C92 110 96 94 108 86L124 82L131 88L118 94C110 100 108 114 110 128Z"),
        path("M112 86L109 73L116 84Z"),
        path("M118 84L120 71L123 84Z"),
        path(
          "M92 140C70 120 46 104 20 100C30 110 34 118 34 128C42 124 48 126 52 134C58 128 66 130 70 138C76 134 84 136 88 146Z",
        ),
        path(
          "M108 140C130 118 156 100 184 94C174 106 172 114 172 124C164 120 158 124 156 132C150 126 142 128 138 136C132 132 124 134 112 146Z",
        ),
        path("M118 190C140 196 160 186 174 172L180 176L172 187C158 199 138 202 116 198Z"),
      ],
    },
  },

  ovni: {
    sky: ["#050818", "#0e1838", "#1e2a5a", "#2a3a5a"],
    light: { x: 100, y: 82, glow: 92, colour: "#9affc0" },
    back: [
      (random) => stars(random, 40, "#ffffff", 120),
      '<path d="M82 96H118L152 200H48Z" fill="#b8ffd8" opacity=".2"/>',
      (random) => hills("#0e1a24", 172, 10, random),
      '<g fill="#0a141c"><rect x="150" y="150" width="22" height="22"/><path d="M146 152L161 138L176 152Z"/></g><rect x="156" y="156" width="5" height="6" fill="#ffe08a"/>',
    ],
    front: [
      '<g fill="#fff4a0"><circle cx="62" cy="86" r="2.6"/><circle cx="80" cy="90" r="2.6"/><circle cx="100" cy="92" r="2.6"/><circle cx="120" cy="90" r="2.6"/><circle cx="138" cy="86" r="2.6"/></g>',
    ],
    figure: {
      rim: "#c8ffe0",
      dark: "#0a1420",
      centre: [100, 110],
      parts: [
        path("M78 80C78 60 122 60 122 80Z"),
        ellipse(100, 84, 50, 12),
        ellipse(100, 94, 22, 6),
        line(70, 92, 62, 104, 2.5),
        line(130, 92, 138, 104, 2.5),
      ],
    },
  },

  licorne: {
    sky: ["#3a2a6a", "#8a5aa8", "#f0a0c8", "#ffe0e8"],
    light: {
      x: 152,
      y: 58,
      glow: 72,
      colour: "#fff0f8",
      disc: '<circle cx="152" cy="58" r="14" fill="#fffaff"/>',
    },
    back: [
      '<g fill="none" stroke-width="5" opacity=".55"><path d="M10 150A80 80 0 0 1 170 150" stroke="#ff8a8a"/><path d="M15 150A75 75 0 0 1 165 150" stroke="#ffd08a"/><path d="M20 150A70 70 0 0 1 160 150" stroke="#fff0a0"/><path d="M25 150A65 65 0 0 1 155 150" stroke="#a8f0b0"/><path d="M30 150A60 60 0 0 1 150 150" stroke="#a0d0ff"/></g>',
      clouds(
        "#ffffff",
        [
          [30, 150, 1.4],
          [170, 146, 1.3],
        ],
        0.9,
      ),
      (random) => hills("#6a4a8a", 176, 10, random),
    ],
    figure: {
      rim: "#fff0fa",
      dark: "#2a1440",
      centre: [110, 120],
      parts: [
        path("M60 200C64 170 72 140 88 118L120 120C112 146 110 172 114 200Z"),
        path(
          "M88 118C92 100 106 88 122 86C134 86 150 96 160 108C164 114 160 121 154 121C144 119 136 119 128 123C122 128 116 126 112 122Z",
        ),
        path("M108 90L110 73L118 88Z"),
        path("M117 87L138 50L125 89Z"),
        path(
          "M88 118C74 126 66 142 60 162C55 140 60 124 66 112C70 102 80 94 94 91C90 100 90 108 88 118Z",
        ),
        path("M78 150C70 160 66 172 66 186C60 172 62 158 70 146Z"),
      ],
    },
  },

  fusee: {
    sky: ["#030616", "#0a1436", "#1e2a5a", "#4a3a6a"],
    light: {
      x: 40,
      y: 40,
      glow: 62,
      colour: "#e8f0ff",
      disc: '<circle cx="40" cy="40" r="12" fill="#f8fbff"/>',
    },
    back: [
      (random) => stars(random, 34, "#ffffff", 150),
      '<path d="M90 160C88 178 100 194 100 200C100 194 112 178 110 160Z" fill="#ffb040"/><path d="M95 160C94 172 100 182 100 188C100 182 106 172 105 160Z" fill="#fff0a0"/>',
      ground("#141a30", 188),
    ],
    front: [
      '<g fill="#c8ccd8" opacity=".85"><ellipse cx="70" cy="192" rx="24" ry="9"/><ellipse cx="132" cy="192" rx="26" ry="10"/><ellipse cx="100" cy="198" rx="30" ry="8"/></g>',
    ],
    figure: {
      rim: "#e8f0ff",
      dark: "#0c1026",
      centre: [100, 100],
      parts: [
        holed(
          "M100 30C116 46 122 70 122 100V150H78V100C78 70 84 46 100 30ZM91 88a9 9 0 1 0 18 0a9 9 0 1 0 -18 0Z",
        ),
        path("M78 118L60 150L62 162L78 150Z"),
        path("M122 118L140 150L138 162L122 150Z"),
        rect(88, 148, 24, 12, 3),
      ],
    },
  },
};
